// Placeholder until this package is written.
namespace { [[maybe_unused]] constexpr int kPlaceholder = 0; }
