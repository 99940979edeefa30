#include "cfg/reader.hpp"

// Placeholder bodies until the formats are written.
namespace cfg {

void Reader::SetConfigFile(std::string path) {
  if (!path.empty()) file_ = std::move(path);
}
void Reader::AddConfigPath(std::string dir) { dirs_.push_back(std::move(dir)); }
void Reader::SetConfigName(std::string name) { name_ = std::move(name); }
bool Reader::Read() { return false; }
void Reader::AutomaticEnv() { automatic_env_ = true; }
std::string Reader::GetString(std::string_view) const { return {}; }
std::string Reader::ConfigFileUsed() const { return file_; }

Reader& Global() {
  static Reader reader;
  return reader;
}

}  // namespace cfg
