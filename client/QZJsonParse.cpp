/*
 * Builds a RapidJSON document from JSON text through the library's SAX reader. parseJson picks the
 * reader flags for the wanted end of text, populate runs Document::Populate with a BoundedParse as
 * the generator, and the reader's events pass through the depth check on their way into the
 * document. A refused container makes its handler call return false, which ends the parse as an
 * error.
 */
#include "client/QZJsonParse.h"

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cstring>

namespace qz {

namespace {

using rapidjson::SizeType;

// Hands every SAX event on to the document, and refuses the container that would nest
// deeper than the limit.
class DepthBoundHandler {
 public:
  explicit DepthBoundHandler(rapidjson::Document* document) : document_(document) {}

  bool Null() { return document_->Null(); }
  bool Bool(bool value) { return document_->Bool(value); }
  bool Int(int value) { return document_->Int(value); }
  bool Uint(unsigned value) { return document_->Uint(value); }
  bool Int64(int64_t value) { return document_->Int64(value); }
  bool Uint64(uint64_t value) { return document_->Uint64(value); }
  bool Double(double value) { return document_->Double(value); }
  bool RawNumber(const char* text, SizeType length, bool copy) { return document_->RawNumber(text, length, copy); }
  bool String(const char* text, SizeType length, bool copy) { return document_->String(text, length, copy); }
  bool Key(const char* text, SizeType length, bool copy) { return document_->Key(text, length, copy); }
  bool StartObject() { return enter() && document_->StartObject(); }
  bool EndObject(SizeType members) { return leave() && document_->EndObject(members); }
  bool StartArray() { return enter() && document_->StartArray(); }
  bool EndArray(SizeType elements) { return leave() && document_->EndArray(elements); }

 private:
  // Counts the container before comparing, so the 64th nested level passes and the 65th returns
  // false; the && in the callers then keeps that start event from the document.
  bool enter() { return ++depth_ <= kJsonDepthLimit; }
  bool leave() {
    --depth_;
    return true;
  }

  rapidjson::Document* document_;
  unsigned depth_ = 0;
};

template <unsigned Flags>
class BoundedParse {
 public:
  BoundedParse(const char* text, size_t length) : stream_(text, length) {}

  // Called by Document::Populate with the document as the SAX handler.
  bool operator()(rapidjson::Document& document) {
    DepthBoundHandler handler(&document);
    rapidjson::Reader reader;
    // Kept in a member because Populate returns the document, not the outcome. On false Populate
    // leaves the document's value alone, so the null set by parseJson remains.
    parsed_ = !reader.Parse<Flags>(stream_, handler).IsError();
    return parsed_;
  }
  bool parsed() const { return parsed_; }

 private:
  rapidjson::MemoryStream stream_;
  bool parsed_ = false;
};

template <unsigned Flags>
bool populate(const char* text, size_t length, rapidjson::Document* document) {
  BoundedParse<rapidjson::kParseIterativeFlag | Flags> parse(text, length);
  document->Populate(parse);
  return parse.parsed();
}

}  // namespace

bool parseJson(const char* text, size_t length, rapidjson::Document* document, QZJsonEnd end) {
  document->SetNull();
  if (text == nullptr) return false;
  // With this flag `{"a":1} xyz` succeeds and yields the object; the whole-text parse below fails
  // at the x.
  if (end == QZJsonEnd::kFirstValue) return populate<rapidjson::kParseStopWhenDoneFlag>(text, length, document);
  // The reader takes a zero byte for the end of its input; a whole JSON text never holds one.
  if (std::memchr(text, '\0', length) != nullptr) return false;
  return populate<0>(text, length, document);
}

}  // namespace qz
