/*
 * Turns Markdown into text in two stages: cmark-gfm parses it into a node tree, then
 * LayoutDocument writes that tree out in the renderer's style. Make loads the style first, so a
 * failed load yields no renderer. Each Render call builds its own parser and tree and leaves the
 * style unchanged.
 */
#include "markdown/renderer.hpp"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <memory>

#include "markdown/blocks.hpp"

namespace markdown {
namespace {

constexpr const char* kExtensions[] = {"table", "tasklist", "strikethrough", "autolink"};

// Owns a parser or a node tree for the length of one rendering.
struct ParserDeleter {
  void operator()(cmark_parser* parser) const { cmark_parser_free(parser); }
};
struct NodeDeleter {
  void operator()(cmark_node* node) const { cmark_node_free(node); }
};

}  // namespace

sys::Result<Renderer> Renderer::Make(std::string_view style_name) {
  sys::Result<Style> style = LoadStyle(style_name);
  if (!style) return style.failure();
  return Renderer(*std::move(style));
}

sys::Result<std::string> Renderer::Render(std::string_view markdown) const {
  // Must come before the lookups below, which find extensions by name among the registered ones.
  cmark_gfm_core_extensions_ensure_registered();
  std::unique_ptr<cmark_parser, ParserDeleter> parser(cmark_parser_new(CMARK_OPT_DEFAULT | CMARK_OPT_VALIDATE_UTF8));
  if (!parser) return sys::Error{"markdown: cannot make a parser"};
  // Extensions have to be attached before any text is fed, because tables and the like are
  // recognised during parsing.
  for (const char* name : kExtensions) {
    cmark_syntax_extension* extension = cmark_find_syntax_extension(name);
    if (!extension || !cmark_parser_attach_syntax_extension(parser.get(), extension)) {
      return sys::Error{std::string("markdown: the ") + name + " extension is missing"};
    }
  }
  cmark_parser_feed(parser.get(), markdown.data(), markdown.size());
  // The finished tree belongs to the caller, not the parser, so it has its own deleter.
  std::unique_ptr<cmark_node, NodeDeleter> document(cmark_parser_finish(parser.get()));
  if (!document) return sys::Error{"markdown: the document cannot be parsed"};

  std::string out = LayoutDocument(document.get(), style_);
  return out;
}

}  // namespace markdown
