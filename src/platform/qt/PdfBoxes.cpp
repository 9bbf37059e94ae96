// A small reader of PDF objects, enough to walk the page tree and read the inherited media and crop
// boxes, including objects packed in compressed object streams. Every read is bounded by the bytes
// that remain, nesting is bounded, and cycles in the page tree are cut.
#include "platform/qt/PdfBoxes.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <string>

namespace platform::qt {

namespace {

// These ceilings bound recursion and memory whatever the input holds. Nesting is counted in
// Lexer::Parse and tree depth in PageWalker::Walk, which both recurse; the page count and the
// inflated size are tested before more is added.
constexpr int kMaxNesting = 64;
constexpr int kMaxTreeDepth = 64;
constexpr std::size_t kMaxPages = 100000;
constexpr std::size_t kMaxInflated = 64u << 20;

// One PDF value; only what the page tree needs is kept apart from the rest.
struct Value {
  // Null also stands for what could not be read, at the end of the bytes or past the nesting
  // limit. Other marks values that are passed over without keeping their content, such as strings,
  // booleans and keywords.
  enum class Kind { Null, Number, Name, Array, Dictionary, Reference, Other };
  Kind kind = Kind::Null;
  double number = 0.0;
  std::string name;
  int reference = 0;
  std::vector<Value> items;      // array elements, or dictionary values
  std::vector<std::string> keys;  // dictionary keys, row for row with items

  // A value that is not a dictionary answers null, so callers need not test the kind first. With
  // duplicate keys the first one wins. The pointer leads into items and holds only while this
  // value stays unchanged.
  const Value* Get(std::string_view key) const
  {
    if (kind != Kind::Dictionary)
      return nullptr;
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (keys[i] == key)
        return &items[i];
    return nullptr;
  }
  bool IsName(std::string_view n) const { return kind == Kind::Name && name == n; }
};

bool IsWhite(char c)
{
  return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool IsDelimiter(char c)
{
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
         c == '/' || c == '%';
}

// Regular characters make up names, numbers and keywords, so a token ends at the first byte that
// is not regular: in "/Type/Page" the second slash ends the first name without a space.
bool IsRegular(char c)
{
  return !IsWhite(c) && !IsDelimiter(c);
}

// A cursor over bytes it does not own: the text must outlive the lexer. The values it returns hold
// their own copies of names and keys, so they may outlive both.
class Lexer {
 public:
  Lexer(std::string_view text, std::size_t pos) : s_(text), pos_(pos) {}

  std::size_t Position() const { return pos_; }

  void SkipSpace()
  {
    while (pos_ < s_.size()) {
      if (IsWhite(s_[pos_])) {
        ++pos_;
      } else if (s_[pos_] == '%') {
        while (pos_ < s_.size() && s_[pos_] != '\n' && s_[pos_] != '\r')
          ++pos_;
      } else {
        break;
      }
    }
  }

  // A backslash as the last byte of an unfinished string can leave pos_ one past the end, where
  // substr would throw; hence the test before it.
  bool StartsWith(std::string_view word) const { return pos_ <= s_.size() && s_.substr(pos_, word.size()) == word; }

  Value Parse(int depth)
  {
    SkipSpace();
    Value v;
    // This returns Null without consuming the value. The array and dictionary loops stop when the
    // position has not moved, which keeps them from spinning here.
    if (pos_ >= s_.size() || depth > kMaxNesting)
      return v;
    const char c = s_[pos_];
    // The double bracket has to be tested first, since a single "<" opens a hexadecimal string
    // instead.
    if (StartsWith("<<")) {
      pos_ += 2;
      ParseDictionary(v, depth);
    } else if (c == '<') {
      SkipPast('>');
      v.kind = Value::Kind::Other;
    } else if (c == '(') {
      SkipLiteralString();
      v.kind = Value::Kind::Other;
    } else if (c == '[') {
      ++pos_;
      ParseArray(v, depth);
    } else if (c == '/') {
      ++pos_;
      v.kind = Value::Kind::Name;
      v.name = std::string(Token());
    } else if (c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9')) {
      ParseNumberOrReference(v);
    } else {
      const std::string_view word = Token();
      // A lone delimiter is passed over; the end of the bytes is not.
      if (word.empty() && pos_ < s_.size())
        ++pos_;
      v.kind = word == "null" ? Value::Kind::Null : Value::Kind::Other;
    }
    return v;
  }

 private:
  std::string_view Token()
  {
    const std::size_t start = pos_;
    while (pos_ < s_.size() && IsRegular(s_[pos_]))
      ++pos_;
    return s_.substr(start, pos_ - start);
  }

  void SkipPast(char end)
  {
    const std::size_t found = s_.find(end, pos_);
    pos_ = found == std::string_view::npos ? s_.size() : found + 1;
  }

  void SkipLiteralString()
  {
    // The opening parenthesis is still ahead, so the count goes to 1 on the first byte. Balanced
    // inner pairs need no escape: "(a\)b(c))" counts 1, skips the escaped one, then 2, 1 and 0,
    // and ends there.
    int open = 0;
    while (pos_ < s_.size()) {
      const char c = s_[pos_++];
      if (c == '\\')
        ++pos_;
      else if (c == '(')
        ++open;
      else if (c == ')' && --open == 0)
        return;
    }
  }

  void ParseDictionary(Value& v, int depth)
  {
    v.kind = Value::Kind::Dictionary;
    while (true) {
      SkipSpace();
      if (pos_ >= s_.size())
        return;
      if (StartsWith(">>")) {
        pos_ += 2;
        return;
      }
      if (s_[pos_] != '/')
        return;  // not a dictionary we can read further: keep what was read
      ++pos_;
      std::string key(Token());
      const std::size_t before = pos_;
      Value item = Parse(depth + 1);
      // No movement means that no value could be read, so the key is dropped and keys and items
      // stay equal in length.
      if (pos_ == before)
        return;
      v.keys.push_back(std::move(key));
      v.items.push_back(std::move(item));
    }
  }

  void ParseArray(Value& v, int depth)
  {
    v.kind = Value::Kind::Array;
    while (true) {
      SkipSpace();
      if (pos_ >= s_.size())
        return;
      if (s_[pos_] == ']') {
        ++pos_;
        return;
      }
      const std::size_t before = pos_;
      Value item = Parse(depth + 1);
      if (pos_ == before)
        return;
      v.items.push_back(std::move(item));
    }
  }

  static bool ToInteger(std::string_view t, int& out)
  {
    // from_chars takes no leading plus sign and may stop early, so "+5" and "1.5" fail here and
    // remain plain numbers. Negative and overflowing values are refused as well, since an object
    // number is neither.
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    return ec == std::errc() && end == t.data() + t.size() && out >= 0;
  }

  void ParseNumberOrReference(Value& v)
  {
    const std::string_view first = Token();
    v.kind = Value::Kind::Number;
    v.number = ToDouble(first);
    int number = 0;
    if (!ToInteger(first, number))
      return;
    // "N G R" is a reference; anything else leaves the number alone.
    const std::size_t after = pos_;
    // This look-ahead is undone unless it ends in R. In "[0 0 612 792]" the first 0 is followed by
    // another 0 and then 612, so the position returns to just after the first 0, and the second is
    // read as its own element.
    SkipSpace();
    int generation = 0;
    if (ToInteger(Token(), generation)) {
      SkipSpace();
      // R must stand alone, so a longer word that begins with R does not make a reference. The
      // generation is read but not kept, as the table knows objects by number alone.
      if (pos_ < s_.size() && s_[pos_] == 'R' && (pos_ + 1 == s_.size() || !IsRegular(s_[pos_ + 1]))) {
        ++pos_;
        v.kind = Value::Kind::Reference;
        v.reference = number;
        return;
      }
    }
    pos_ = after;
  }

  static double ToDouble(std::string_view t)
  {
    // strtod needs a terminating zero, which a view into the file does not have, so the token is
    // copied. Text without a leading number gives 0, as do infinities.
    std::string text(t);
    char* end = nullptr;
    const double d = std::strtod(text.c_str(), &end);
    return std::isfinite(d) ? d : 0.0;
  }

  std::string_view s_;
  std::size_t pos_;
};

// The objects of a file by number; a later definition replaces an earlier one, as updates do.
class ObjectTable {
 public:
  explicit ObjectTable(std::string_view file) : file_(file) { Scan(); }

  // Follows references until a direct value is found, and answers null for a missing object. The
  // hop limit ends circles such as 5 pointing to 6 and 6 back to 5. Pointers into the map stay
  // valid because nothing is defined after the constructor's scan.
  const Value* Resolve(const Value* v, int hops = 0) const
  {
    while (v && v->kind == Value::Kind::Reference && hops++ < 32) {
      auto it = objects_.find(v->reference);
      v = it == objects_.end() ? nullptr : &it->second;
    }
    return v && v->kind == Value::Kind::Reference ? nullptr : v;
  }

  const Value* Catalog() const { return catalog_ < 0 ? nullptr : Resolve(&objects_.at(catalog_)); }

 private:
  // Finds objects by searching for "obj" rather than through a cross-reference table. Each body is
  // parsed and any stream data skipped before the search resumes, so an "obj" inside them is not
  // taken for a new object. HeaderBefore turns down "endobj", which has no white space before its
  // "obj".
  void Scan()
  {
    std::size_t p = 0;
    while ((p = file_.find("obj", p)) != std::string_view::npos) {
      const std::size_t bodyStart = p + 3;
      int number = 0;
      if (!HeaderBefore(p, number) || (bodyStart < file_.size() && IsRegular(file_[bodyStart]))) {
        p = bodyStart;
        continue;
      }
      Lexer lexer(file_, bodyStart);
      Value value = lexer.Parse(0);
      p = std::max(lexer.Position(), bodyStart);
      lexer.SkipSpace();
      if (lexer.StartsWith("stream"))
        p = ReadStream(value, lexer.Position() + 6);
      Define(number, std::move(value));
    }
  }

  // Objects arrive in file order, with packed ones at the place of their stream, so the last
  // catalog met is the one used. Catalog() can rely on at() because the number is stored right
  // after it is noted.
  void Define(int number, Value value)
  {
    if (value.Get("Type") && value.Get("Type")->IsName("Catalog"))
      catalog_ = number;
    objects_[number] = std::move(value);
  }

  // Reads back from "obj" over "N G " and answers N.
  bool HeaderBefore(std::size_t objPos, int& number) const
  {
    std::size_t i = objPos;
    auto skipWhite = [&] {
      const std::size_t start = i;
      while (i > 0 && IsWhite(file_[i - 1]))
        --i;
      return i < start;
    };
    auto digitsBack = [&](std::size_t& start) {
      const std::size_t end = i;
      // At most ten digits are taken. A longer run leaves a digit in front, which the later checks
      // reject, and ten digits too large for an int fail in from_chars.
      while (i > 0 && file_[i - 1] >= '0' && file_[i - 1] <= '9' && end - i < 10)
        --i;
      start = i;
      return i < end;
    };
    std::size_t genStart = 0;
    std::size_t numStart = 0;
    if (!skipWhite() || !digitsBack(genStart))
      return false;
    const std::size_t numEnd = (skipWhite(), i);
    // For "12 0 obj" the walk back finds 0, then white space, then 12. Without white space between
    // the two numbers, numEnd equals genStart and there is no header.
    if (numEnd == genStart || !digitsBack(numStart))
      return false;
    if (numStart > 0 && IsRegular(file_[numStart - 1]))
      return false;
    auto [end, ec] = std::from_chars(file_.data() + numStart, file_.data() + numEnd, number);
    return ec == std::errc() && end == file_.data() + numEnd;
  }

  // Skips the stream data after `dataStart` (unpacking it when it is an object stream) and answers
  // where scanning goes on.
  std::size_t ReadStream(const Value& dictionary, std::size_t dataStart)
  {
    if (dataStart < file_.size() && file_[dataStart] == '\r')
      ++dataStart;
    if (dataStart < file_.size() && file_[dataStart] == '\n')
      ++dataStart;
    dataStart = std::min(dataStart, file_.size());
    std::size_t dataEnd = std::string_view::npos;
    const Value* length = dictionary.Get("Length");
    // The length is believed only if it is a direct number, fits in the file and has "endstream"
    // within the 32 bytes after it. Otherwise, as when it is a reference, the first "endstream"
    // after the start marks the end.
    if (length && length->kind == Value::Kind::Number && length->number >= 0 &&
        length->number <= static_cast<double>(file_.size() - dataStart)) {
      dataEnd = dataStart + static_cast<std::size_t>(length->number);
      if (file_.substr(dataEnd, 32).find("endstream") == std::string_view::npos)
        dataEnd = std::string_view::npos;
    }
    if (dataEnd == std::string_view::npos) {
      dataEnd = file_.find("endstream", dataStart);
      if (dataEnd == std::string_view::npos)
        dataEnd = file_.size();
    }
    const Value* type = dictionary.Get("Type");
    if (type && type->IsName("ObjStm"))
      ReadObjectStream(dictionary, file_.substr(dataStart, dataEnd - dataStart));
    return dataEnd;
  }

  // The unpacked text opens with N pairs of object number and offset, and the offsets count from
  // First. With "11 0 12 45 " and First 11, object 11 starts at byte 11 and object 12 at 56.
  void ReadObjectStream(const Value& dictionary, std::string_view data)
  {
    std::string inflated;
    if (!Decode(dictionary, data, inflated))
      return;
    const Value* count = dictionary.Get("N");
    const Value* first = dictionary.Get("First");
    if (!count || !first || count->kind != Value::Kind::Number || first->kind != Value::Kind::Number ||
        first->number < 0 || first->number > static_cast<double>(inflated.size()) || count->number < 0)
      return;
    const auto firstOffset = static_cast<std::size_t>(first->number);
    const auto n = static_cast<std::size_t>(std::min(count->number, 1.0e6));
    Lexer header(inflated, 0);
    std::vector<std::pair<int, std::size_t>> entries;
    for (std::size_t i = 0; i < n; ++i) {
      Value number = header.Parse(0);
      Value offset = header.Parse(0);
      // The limits come before the casts, so a number fits an int and an offset a size_t. A bad
      // pair, or one that runs past First, ends the list, and the pairs before it are still used.
      if (number.kind != Value::Kind::Number || offset.kind != Value::Kind::Number || number.number < 0 ||
          number.number > 1.0e9 || offset.number < 0 || offset.number > static_cast<double>(inflated.size()) ||
          header.Position() > firstOffset)
        break;
      entries.emplace_back(static_cast<int>(number.number), static_cast<std::size_t>(offset.number));
    }
    for (const auto& [number, offset] : entries) {
      if (offset > inflated.size() - firstOffset)
        continue;
      Lexer body(inflated, firstOffset + offset);
      Define(number, body.Parse(0));
    }
  }

  static bool Decode(const Value& dictionary, std::string_view data, std::string& out)
  {
    const Value* filter = dictionary.Get("Filter");
    // A filter array with a single entry means the same as the bare name. Longer chains and other
    // filters are refused, and the objects in such a stream stay undefined.
    if (filter && filter->kind == Value::Kind::Array && filter->items.size() == 1)
      filter = &filter->items[0];
    if (!filter || filter->kind == Value::Kind::Null) {
      out.assign(data);
      return true;
    }
    if (!filter->IsName("FlateDecode"))
      return false;
    return Inflate(data, out);
  }

  // zlib inflation with a ceiling, so that a small hostile stream cannot claim all memory.
  static bool Inflate(std::string_view data, std::string& out)
  {
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
      return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(std::min<std::size_t>(data.size(), 0xFFFFFFFFu));
    char chunk[16384];
    int status = Z_OK;
    // The size is tested before each chunk; 4096 full chunks reach the ceiling.
    while (status == Z_OK && out.size() < kMaxInflated) {
      z.next_out = reinterpret_cast<Bytef*>(chunk);
      z.avail_out = sizeof chunk;
      status = inflate(&z, Z_NO_FLUSH);
      out.append(chunk, sizeof chunk - z.avail_out);
      if (status == Z_BUF_ERROR && z.avail_in == 0)
        break;
    }
    inflateEnd(&z);
    // Output cut short by the ceiling or by the end of the input still counts, so the objects at
    // its start can be used. Corrupt data does not.
    return status == Z_STREAM_END || (!out.empty() && status != Z_DATA_ERROR);
  }

  std::string_view file_;
  std::map<int, Value> objects_;
  int catalog_ = -1;
};

// Elements may themselves be references. The corners are put in order, so [612 792 0 0] becomes 0,
// 0, 612, 792. Anything but four numbers answers nothing, and the inherited box then stays in
// force.
std::optional<PdfBox> ReadBox(const ObjectTable& table, const Value* v)
{
  v = table.Resolve(v);
  if (!v || v->kind != Value::Kind::Array || v->items.size() != 4)
    return std::nullopt;
  double n[4];
  for (int i = 0; i < 4; ++i) {
    const Value* item = table.Resolve(&v->items[static_cast<std::size_t>(i)]);
    if (!item || item->kind != Value::Kind::Number)
      return std::nullopt;
    n[i] = item->number;
  }
  return PdfBox{std::min(n[0], n[2]), std::min(n[1], n[3]), std::max(n[0], n[2]), std::max(n[1], n[3])};
}

struct Inherited {
  std::optional<PdfBox> media;
  std::optional<PdfBox> crop;
};

class PageWalker {
 public:
  explicit PageWalker(const ObjectTable& table) : table_(table) {}

  // The boxes are passed by value, so what one node sets reaches its descendants but not its
  // siblings. Nodes are told apart by their address in the table, so an object referred to twice
  // is walked once.
  void Walk(const Value* node, Inherited inherited, int depth)
  {
    node = table_.Resolve(node);
    if (!node || node->kind != Value::Kind::Dictionary || depth > kMaxTreeDepth || pages_.size() >= kMaxPages ||
        !visited_.insert(node).second)
      return;
    if (auto media = ReadBox(table_, node->Get("MediaBox")))
      inherited.media = media;
    if (auto crop = ReadBox(table_, node->Get("CropBox")))
      inherited.crop = crop;
    const Value* kids = table_.Resolve(node->Get("Kids"));
    const Value* type = node->Get("Type");
    // Having a Kids array is what makes a branch, unless the node calls itself a Page; any other
    // dictionary reached here is recorded as a page, in document order.
    if (kids && kids->kind == Value::Kind::Array && !(type && type->IsName("Page"))) {
      for (const Value& kid : kids->items)
        Walk(&kid, inherited, depth + 1);
      return;
    }
    pages_.push_back(Boxes(inherited));
  }

  std::vector<PdfPageBoxes> TakePages() { return std::move(pages_); }

 private:
  static PdfPageBoxes Boxes(const Inherited& inherited)
  {
    PdfPageBoxes boxes;
    boxes.media = inherited.media.value_or(PdfBox{0.0, 0.0, 612.0, 792.0});
    boxes.crop = boxes.media;
    if (inherited.crop) {
      const PdfBox& c = *inherited.crop;
      const PdfBox& m = boxes.media;
      // Clipping waits until the page is reached, because a page may set its own media box and
      // keep a crop box from above. Media 0, 0, 612, 792 with crop -10, 10, 600, 800 gives 0, 10,
      // 600, 792. If nothing is left, the crop stays the whole media box.
      PdfBox clipped{std::max(c.x0, m.x0), std::max(c.y0, m.y0), std::min(c.x1, m.x1), std::min(c.y1, m.y1)};
      if (clipped.x1 > clipped.x0 && clipped.y1 > clipped.y0)
        boxes.crop = clipped;
    }
    return boxes;
  }

  const ObjectTable& table_;
  std::set<const Value*> visited_;
  std::vector<PdfPageBoxes> pages_;
};

}  // namespace

// Builds the whole object table first, then walks the tree from the catalog's Pages entry, so
// objects may stand in the file in any order. Nothing is returned when there is no catalog; a
// catalog without a readable page tree gives an empty list.
std::optional<std::vector<PdfPageBoxes>> ReadPdfPageBoxes(std::string_view file)
{
  ObjectTable table(file);
  const Value* catalog = table.Catalog();
  if (!catalog)
    return std::nullopt;
  PageWalker walker(table);
  walker.Walk(catalog->Get("Pages"), Inherited{}, 0);
  return walker.TakePages();
}

}  // namespace platform::qt
