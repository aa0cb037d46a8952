// Two passes. The first reads the records in file order into flat tables, checking each record's kind, its
// metadata against the known types and every length against the bytes that remain; member values that name
// other objects stay as ids, since the formatter writes referenced objects after their referrers. The second
// builds the value tree from the root. An object referenced from several places (the standard writer shares
// one instance wherever the game's graph did) is built at each place; every value built counts against a
// budget, so a chain of sharings cannot multiply the work, and an object met again while it is still being
// built (a cycle) is refused instead of followed.
//
// What a member slot holds is decided by its declared type alone: a primitive type means raw bytes of that
// primitive, anything else (string, object, a class named by the writer, an array) a value record. The
// standard writer declares a member by the class it found in the first object of a type (a map where the
// game declares object) and later records reuse that metadata whatever they hold, so the kind of a value is
// checked where it is used, not where it is declared.
//
// A Decoder kept from one file to the next keeps both passes' tables and decodes into the value the caller
// hands back, reusing its vectors and strings wherever the new tree has a value of the same kind at the same
// place: a second decode of a snapshot of the same shape allocates next to nothing.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "engine/nrbf/codec.h"
#include "engine/nrbf/detail/format.h"

namespace vl::nrbf {
namespace {

using namespace detail;

constexpr std::size_t kMaxNameBytes = 4096;   // type, member and library names
constexpr std::size_t kMaxDecimalBytes = 64;  // the text of a Decimal ("-79228162514264337593543950335")

enum class Known : std::uint8_t { Dictionary, EmptyDictionary, Comparer, Pair, List, Class, Enum };

struct Meta {
  Known known;
  const ClassShape* shape = nullptr;  // List: the element class; Class: the class
  std::vector<std::uint8_t> slots;    // per member: the primitive type read raw, or 0 for a value record
  std::string name;                   // for messages
};

struct Raw {
  enum Kind : std::uint8_t { Null, NullRun, Prim, Text, Ref, Rec } kind = Null;
  std::uint8_t type = 0;   // Prim, Text: the primitive type
  std::uint32_t n = 0;     // NullRun: count; Rec: record index; Text: size
  std::uint64_t bits = 0;  // Prim: the value's bits (Char: its UTF-16 code unit); Ref: the id; Text: offset
};

struct Rec {
  enum Kind : std::uint8_t { Class, Array, String } kind = Class;
  enum State : std::uint8_t { Unbuilt, Building, Built } state = Unbuilt;
  std::int32_t id = 0;
  std::uint32_t meta = 0;                                               // Class: index of its metadata
  enum Items : std::uint8_t { Pairs, Records, Values } items = Values;  // Array: what it holds
  Array::Of of = Array::Of::Object;                                     // Array of values: what its items are
  std::uint8_t primitive = 0;                                           // Array of primitives: their type
  const ClassShape* shape = nullptr;                                    // Array of a class: the class
  std::uint32_t first = 0, count = 0;  // Class: range in values_; Array: range in items_; String: bytes
  std::int32_t length = 0;             // Array: declared length
};

const char* RecordName(std::uint8_t b) {
  switch (b) {
    case kClassWithId:
      return "ClassWithId";
    case kSystemClassWithMembersAndTypes:
      return "SystemClassWithMembersAndTypes";
    case kClassWithMembersAndTypes:
      return "ClassWithMembersAndTypes";
    case kBinaryArray:
      return "BinaryArray";
    case kArraySinglePrimitive:
      return "ArraySinglePrimitive";
    case kArraySingleObject:
      return "ArraySingleObject";
    case kArraySingleString:
      return "ArraySingleString";
    default:
      return "a record";
  }
}

// The value at `out` as a T: the one it holds already (its storage kept for the caller to refill), else a new
// empty one.
template <typename T>
T& Reuse(nrbf::Value& out) {
  if (T* t = out.As<T>()) return *t;
  return out.data.emplace<T>();
}

class Reader {
 public:
  // Decodes into result.value, whose storage is reused where the new tree fits it; null on error.
  void Run(std::span<const std::uint8_t> bytes, const Schema& schema, const DecodeLimits& limits,
           DecodeResult& result) {
    bytes_ = bytes;
    schema_ = &schema;
    limits_ = &limits;
    Reset();
    result.error.clear();
    std::int32_t root = 0;
    if (!ReadRecords(root)) {
      result.value = nrbf::Value();
      result.error = std::move(error_);
      return;
    }
    const std::uint32_t rootRec = FindId(root);
    if (rootRec == kNoRecord) {
      result.value = nrbf::Value();
      result.error = "the root object " + std::to_string(root) + " is missing";
      return;
    }
    Raw raw;
    raw.kind = Raw::Rec;
    raw.n = rootRec;
    if (!Resolve(raw, Expect{ExpectKind::Any, nullptr}, 0, result.value)) {
      result.value = nrbf::Value();
      result.error = std::move(error_);
    } else if (!result.value.As<Dictionary>() && !result.value.As<List>() && !result.value.As<Object>()) {
      result.value = nrbf::Value();
      result.error = "the root is not an object";
    }
  }

 private:
  // Forgets the last stream, keeping the tables' storage.
  void Reset() {
    pos_ = 0;
    at_ = 0;
    error_.clear();
    libraries_.clear();
    metaCount_ = 0;
    recs_.clear();
    values_.clear();
    items_.clear();
    positiveIds_.clear();
    negativeIds_.clear();
    metaById_.clear();
    totalString_ = 0;
    built_ = 0;
  }

  // ================================================================ first pass: records
  bool Fail(std::string message) {
    if (error_.empty()) error_ = "byte " + std::to_string(at_) + ": " + message;
    return false;
  }
  bool Need(std::size_t n) {
    if (bytes_.size() - pos_ < n) return Fail("the file ends inside a record");
    return true;
  }
  bool Byte(std::uint8_t& b) {
    if (!Need(1)) return false;
    b = bytes_[pos_++];
    return true;
  }
  bool Bits(std::size_t size, std::uint64_t& v) {
    if (!Need(size)) return false;
    v = 0;
    std::memcpy(&v, bytes_.data() + pos_, size);  // little-endian, as the machines the game runs on
    pos_ += size;
    return true;
  }
  bool Int(std::int32_t& v) {
    if (!Need(4)) return false;
    std::memcpy(&v, bytes_.data() + pos_, 4);
    pos_ += 4;
    return true;
  }
  // A length-prefixed string as a range of the input.
  bool TextRange(std::size_t maxBytes, std::size_t& offset, std::size_t& size) {
    std::uint64_t n = 0;
    for (int shift = 0;; shift += 7) {
      std::uint8_t b = 0;
      if (shift > 28) return Fail("a string length runs over five bytes");
      if (!Byte(b)) return false;
      n |= std::uint64_t(b & 0x7F) << shift;
      if (!(b & 0x80)) break;
    }
    if (n > maxBytes) return Fail("a string of " + std::to_string(n) + " bytes is longer than allowed");
    if (!Need(n)) return false;
    offset = pos_;
    size = n;
    pos_ += n;
    return true;
  }
  bool Text(std::string_view& out, std::size_t maxBytes = kMaxNameBytes) {
    std::size_t offset = 0, size = 0;
    if (!TextRange(maxBytes, offset, size)) return false;
    out = std::string_view(reinterpret_cast<const char*>(bytes_.data()) + offset, size);
    return true;
  }
  // One raw primitive of the given type.
  bool Primitive(std::uint8_t type, Raw& out) {
    out.kind = Raw::Prim;
    out.type = type;
    switch (type) {
      case kBoolean: {
        std::uint8_t b = 0;
        if (!Byte(b)) return false;
        if (b > 1) return Fail("a boolean holds " + std::to_string(b));
        out.bits = b;
        return true;
      }
      case kChar:  // one UTF-16 code unit, written as its UTF-8 bytes
        return Char(out.bits);
      case kDecimal: {
        std::size_t offset = 0, size = 0;
        if (!TextRange(kMaxDecimalBytes, offset, size)) return false;
        out.kind = Raw::Text;
        out.bits = offset;
        out.n = static_cast<std::uint32_t>(size);
        return true;
      }
      default: {
        const std::size_t size = PrimitiveSize(type);
        if (size == 0) return Fail("primitive type " + std::to_string(type) + " is not defined");
        return Bits(size, out.bits);
      }
    }
  }
  bool Char(std::uint64_t& code) {
    std::uint8_t lead = 0;
    if (!Byte(lead)) return false;
    const int more = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : -1;
    if (more < 0) return Fail("a char is not one UTF-8 character of the basic plane");
    std::uint32_t c = more == 0 ? lead : more == 1 ? lead & 0x1F : lead & 0x0F;
    for (int i = 0; i < more; ++i) {
      std::uint8_t b = 0;
      if (!Byte(b)) return false;
      if ((b & 0xC0) != 0x80) return Fail("a char is not one UTF-8 character of the basic plane");
      c = (c << 6) | (b & 0x3F);
    }
    code = c;
    return true;
  }

  // Ids index two dense tables (positive ids, negated negative ids). Every id of a stream costs at least one
  // record or reference in it, so an id beyond the stream's size is refused and the tables stay within a few
  // times the input.
  static constexpr std::uint32_t kNoRecord = 0xFFFFFFFFu;
  // Gives kNoRecord for an id without a record. That includes 0, which lands in slot 0 of the
  // negative table, a slot NewId never fills.
  std::uint32_t FindId(std::int32_t id) const {
    const std::vector<std::uint32_t>& table = id > 0 ? positiveIds_ : negativeIds_;
    // Widened before the minus sign, because the smallest 32-bit value has no positive 32-bit
    // counterpart.
    const std::uint64_t slot = id > 0 ? std::uint64_t(id) : std::uint64_t(-std::int64_t(id));
    return slot < table.size() ? table[slot] : kNoRecord;
  }
  // Ties an id to an index in recs_. Callers pass recs_.size() and push the record soon after, so
  // no other record may be added in between or the index would name the wrong one.
  bool NewId(std::int32_t id, std::uint32_t rec) {
    if (id == 0) return Fail("an object has id 0");
    const std::uint64_t slot = id > 0 ? std::uint64_t(id) : std::uint64_t(-std::int64_t(id));
    if (slot > bytes_.size()) return Fail("object id " + std::to_string(id) + " is out of range");
    std::vector<std::uint32_t>& table = id > 0 ? positiveIds_ : negativeIds_;
    // Growing to at least double the size keeps rising ids from copying the table each time. New
    // slots start as kNoRecord, which is what the duplicate test relies on.
    if (slot >= table.size()) table.resize(std::max<std::size_t>(slot + 1, table.size() * 2), kNoRecord);
    if (table[slot] != kNoRecord) return Fail("object id " + std::to_string(id) + " is used twice");
    table[slot] = rec;
    return true;
  }

  bool ReadRecords(std::int32_t& root) {
    at_ = 0;
    std::uint8_t b = 0;
    if (bytes_.empty() || !Byte(b) || b != kHeader)
      return Fail("not a binary formatter stream (no header record)");
    std::int32_t headerId = 0, major = 0, minor = 0;
    if (!Int(root) || !Int(headerId) || !Int(major) || !Int(minor)) return false;
    if (major != 1 || minor != 0)
      return Fail("format version " + std::to_string(major) + "." + std::to_string(minor) + " is not 1.0");
    for (;;) {
      at_ = pos_;
      if (!Byte(b)) return Fail("the file ends before its end record");
      switch (b) {
        case kMessageEnd:
          if (pos_ != bytes_.size()) return Fail("bytes follow the end record");
          return true;
        case kBinaryLibrary:
          if (!Library()) return false;
          break;
        case kClassWithId:
        case kSystemClassWithMembersAndTypes:
        case kClassWithMembersAndTypes: {
          std::uint32_t rec = 0;
          if (!ClassRecord(b, 0, rec)) return false;
          break;
        }
        case kBinaryArray:
        case kArraySinglePrimitive:
        case kArraySingleObject:
        case kArraySingleString:
          if (!ArrayRecord(b)) return false;
          break;
        case kBinaryObjectString: {
          std::uint32_t rec = 0;
          if (!String(rec)) return false;
          break;
        }
        default:
          return Fail(KindText(b) + " is not allowed here");
      }
    }
  }

  static std::string KindText(std::uint8_t b) {
    static const char* hex = "0123456789abcdef";
    std::string s = "record kind 0x";
    s += hex[b >> 4];
    s += hex[b & 15];
    return s;
  }
  // "record 0x05 (ClassWithMembersAndTypes) of type 'Gadget'": what a refusal names.
  static std::string RecordText(std::uint8_t b, std::string_view type) {
    return KindText(b).replace(0, 11, "record") + " (" + RecordName(b) + ") of type '" + std::string(type) +
           "'";
  }

  // Only the id is kept. The name is read to get past it and is not compared with anything.
  bool Library() {
    std::int32_t id = 0;
    std::string_view name;
    if (!Int(id) || !Text(name)) return false;
    if (id <= 0) return Fail("a library has id " + std::to_string(id));
    for (std::int32_t known : libraries_) {
      if (known == id) return Fail("library id " + std::to_string(id) + " is used twice");
    }
    // The cap also keeps the linear searches through libraries_ short.
    if (libraries_.size() >= 16) return Fail("too many libraries");
    libraries_.push_back(id);
    return true;
  }
  bool KnownLibrary(std::int32_t id) {
    for (std::int32_t known : libraries_) {
      if (known == id) return true;
    }
    return Fail("library " + std::to_string(id) + " is not defined before its use");
  }

  bool String(std::uint32_t& rec) {
    std::int32_t id = 0;
    std::size_t offset = 0, size = 0;
    if (!Int(id) || !TextRange(limits_->maxStringBytes, offset, size)) return false;
    rec = static_cast<std::uint32_t>(recs_.size());
    if (!NewId(id, rec)) return false;
    Rec r;
    r.kind = Rec::String;
    r.id = id;
    r.first = static_cast<std::uint32_t>(offset);
    r.count = static_cast<std::uint32_t>(size);
    recs_.push_back(r);
    return true;
  }

  // One member's declared type as the stream gives it.
  struct MemberType {
    std::uint8_t code = 0;
    std::uint8_t primitive = 0;
    std::string_view className;
    std::int32_t library = 0;
  };

  bool ClassRecord(std::uint8_t kind, std::size_t depth, std::uint32_t& rec) {
    if (depth > limits_->maxDepth) return Fail("objects nest deeper than allowed");
    std::int32_t id = 0;
    if (!Int(id)) return false;
    std::uint32_t meta = 0;
    if (kind == kClassWithId) {
      std::int32_t metaId = 0;
      if (!Int(metaId)) return false;
      auto it = metaById_.find(metaId);
      if (it == metaById_.end())
        return Fail("metadata of object " + std::to_string(metaId) + " is not known");
      meta = it->second;
    } else if (!Metadata(kind, meta)) {
      return false;
    }
    rec = static_cast<std::uint32_t>(recs_.size());
    if (!NewId(id, rec)) return false;
    if (kind != kClassWithId) metaById_.emplace(id, meta);
    const auto first = static_cast<std::uint32_t>(values_.size());
    const auto count = static_cast<std::uint32_t>(metas_[meta].slots.size());
    // Filled where it lies: a record built aside and copied in costs a stalled load per member (2,000 poses
    // of a path are 20,000 members).
    Rec& r = recs_.emplace_back();
    r.kind = Rec::Class;
    r.id = id;
    r.meta = meta;
    r.first = first;
    r.count = count;
    values_.resize(first + count);
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint8_t slot = metas_[meta].slots[i];
      if (slot) {
        if (!Primitive(slot, values_[first + i])) return false;
        continue;
      }
      Raw value;  // a nested record may grow values_
      if (!ValueRecord(depth, false, value)) return false;
      values_[first + i] = value;
    }
    return true;
  }

  // A value record at a member or array slot.
  bool ValueRecord(std::size_t depth, bool inArray, Raw& out) {
    for (;;) {
      const std::size_t recordAt = pos_;
      std::uint8_t b = 0;
      if (!Byte(b)) return false;
      switch (b) {
        case kBinaryLibrary:
          if (!Library()) return false;
          continue;
        case kBinaryObjectString:
          out.kind = Raw::Rec;
          return String(out.n);
        case kMemberReference: {
          std::int32_t id = 0;
          if (!Int(id)) return false;
          out.kind = Raw::Ref;
          out.bits = static_cast<std::uint32_t>(id);
          return true;
        }
        case kObjectNull:
          out.kind = Raw::Null;
          return true;
        case kObjectNullMultiple256:
        case kObjectNullMultiple: {
          if (!inArray) break;
          out.kind = Raw::NullRun;
          if (b == kObjectNullMultiple256) {
            std::uint8_t n = 0;
            if (!Byte(n)) return false;
            out.n = n;
          } else {
            std::int32_t n = 0;
            if (!Int(n)) return false;
            if (n < 0) return Fail("a negative run of nulls");
            out.n = static_cast<std::uint32_t>(n);
          }
          return true;
        }
        case kMemberPrimitiveTyped: {
          std::uint8_t type = 0;
          if (!Byte(type)) return false;
          return Primitive(type, out);
        }
        case kClassWithId:
        case kSystemClassWithMembersAndTypes:
        case kClassWithMembersAndTypes: {
          const std::size_t outer = at_;
          at_ = recordAt;
          out.kind = Raw::Rec;
          if (!ClassRecord(b, depth + 1, out.n)) return false;
          at_ = outer;
          return true;
        }
        default:
          break;
      }
      at_ = recordAt;
      return Fail(KindText(b) + " is not allowed as a value");
    }
  }

  bool MemberTypes(std::int32_t count, std::vector<std::string_view>& names, std::vector<MemberType>& types) {
    if (count < 0 || static_cast<std::size_t>(count) > limits_->maxMembers) {
      return Fail("a class with " + std::to_string(count) + " members");
    }
    for (std::int32_t i = 0; i < count; ++i) {
      std::string_view name;
      if (!Text(name)) return false;
      names.push_back(name);
    }
    for (std::int32_t i = 0; i < count; ++i) {
      MemberType type;
      if (!Byte(type.code)) return false;
      types.push_back(type);
    }
    for (MemberType& type : types) {
      switch (type.code) {
        case kTypePrimitive:
        case kTypePrimitiveArray:
          if (!Byte(type.primitive)) return false;
          if (PrimitiveSize(type.primitive) == 0)
            return Fail("primitive type " + std::to_string(type.primitive) + " is not defined");
          break;
        case kTypeString:
        case kTypeObject:
        case kTypeObjectArray:
        case kTypeStringArray:
          break;
        case kTypeSystemClass:
          if (!Text(type.className)) return false;
          break;
        case kTypeClass:
          if (!Text(type.className) || !Int(type.library)) return false;
          if (!KnownLibrary(type.library)) return false;
          break;
        default:
          return Fail("member type code " + std::to_string(type.code) + " is not defined");
      }
    }
    return true;
  }

  static bool IsPrimitive(const MemberType& t, std::uint8_t p) {
    return t.code == kTypePrimitive && t.primitive == p;
  }
  static std::uint8_t SlotOf(const MemberType& t) { return t.code == kTypePrimitive ? t.primitive : 0; }

  // A class of the schema by the name the file gives it: as it is, or without its namespace.
  const ClassShape* FindShape(std::string_view name) const {
    if (const ClassShape* shape = schema_->Find(name)) return shape;
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? nullptr : schema_->Find(name.substr(dot + 1));
  }

  // The element class of "System.Collections.Generic.List`1[[T, assembly]]", or null.
  const ClassShape* ListElement(std::string_view name) const {
    if (!name.starts_with(kListPrefix) || !name.ends_with(kListSuffix)) return nullptr;
    std::string_view inner =
        name.substr(kListPrefix.size(), name.size() - kListPrefix.size() - kListSuffix.size());
    const std::size_t comma = inner.find(',');
    if (comma == std::string_view::npos) return nullptr;
    return FindShape(inner.substr(0, comma));
  }

  bool Metadata(std::uint8_t kind, std::uint32_t& index) {
    std::string_view name;
    std::int32_t count = 0;
    if (!Text(name) || !Int(count)) return false;
    std::vector<std::string_view>& names = memberNames_;
    std::vector<MemberType>& types = memberTypes_;
    names.clear();
    types.clear();
    if (!MemberTypes(count, names, types)) return false;
    if (kind == kClassWithMembersAndTypes) {
      std::int32_t library = 0;
      if (!Int(library) || !KnownLibrary(library)) return false;
    }
    // The metadata table keeps its entries (and their storage) from stream to stream; metaCount_ are this
    // one's.
    if (metaCount_ == metas_.size()) metas_.emplace_back();
    Meta& meta = metas_[metaCount_];
    meta.shape = nullptr;
    meta.name.assign(name);
    meta.slots.clear();
    for (const MemberType& t : types) meta.slots.push_back(SlotOf(t));
    const auto namesAre = [&](std::initializer_list<std::string_view> expected) {
      if (names.size() != expected.size()) return false;
      std::size_t i = 0;
      for (std::string_view e : expected) {
        if (names[i++] != e) return false;
      }
      return true;
    };
    const auto mismatch = [&] { return Fail(RecordText(kind, name) + " has unexpected members"); };
    if (names.size() == 1 && names[0] == "value__" && types[0].code == kTypePrimitive) {
      meta.known = Known::Enum;  // an enum of any type: its underlying value
    } else if (name == kDictionaryName) {
      const bool full = namesAre({"Version", "Comparer", "HashSize", "KeyValuePairs"});
      if (!full && !namesAre({"Version", "Comparer", "HashSize"})) return mismatch();
      if (!IsPrimitive(types[0], kInt32) || SlotOf(types[1]) || !IsPrimitive(types[2], kInt32) ||
          (full && SlotOf(types[3]))) {
        return mismatch();
      }
      meta.known = full ? Known::Dictionary : Known::EmptyDictionary;
    } else if (name == kComparerName) {
      if (count != 0) return mismatch();
      meta.known = Known::Comparer;
    } else if (name == kPairName) {
      if (!namesAre({"key", "value"}) || SlotOf(types[0])) return mismatch();
      meta.known = Known::Pair;
    } else if (const ClassShape* element = ListElement(name)) {
      if (!namesAre({"_items", "_size", "_version"}) || SlotOf(types[0]) || !IsPrimitive(types[1], kInt32) ||
          !IsPrimitive(types[2], kInt32)) {
        return mismatch();
      }
      meta.known = Known::List;
      meta.shape = element;
    } else if (const ClassShape* shape = FindShape(name)) {
      if (names.size() != shape->fields.size()) return mismatch();
      for (std::size_t i = 0; i < names.size(); ++i) {
        const FieldKind field = shape->fields[i].type.kind;
        const MemberType& t = types[i];
        bool fits = names[i] == shape->fields[i].name;
        if (field == FieldKind::Bool)
          fits = fits && IsPrimitive(t, kBoolean);
        else if (field == FieldKind::Float)
          fits = fits && IsPrimitive(t, kSingle);
        else if (field == FieldKind::Int32)
          fits = fits && (IsPrimitive(t, kInt32) || !SlotOf(t));  // or an enum of Int32, checked as read
        else
          fits = fits && !SlotOf(t);
        if (!fits)
          return Fail("member '" + std::string(names[i]) + "' of " + RecordText(kind, name) +
                      " is not the expected one");
      }
      meta.known = Known::Class;
      meta.shape = shape;
    } else if (name.find("Comparer") != std::string_view::npos) {
      return Fail(RecordText(kind, name) + ": a comparer other than the default one of strings");
    } else {
      return Fail(RecordText(kind, name) + " is not one the game reads");
    }
    index = static_cast<std::uint32_t>(metaCount_++);
    return true;
  }

  bool ArrayRecord(std::uint8_t kind) {
    std::int32_t id = 0, length = 0;
    if (!Int(id)) return false;
    Rec r;
    r.kind = Rec::Array;
    r.id = id;
    std::string_view name;
    std::uint8_t elementCode = kTypeObject;
    if (kind == kBinaryArray) {
      std::int32_t rank = 0;
      std::uint8_t arrayType = 0;
      if (!Byte(arrayType) || !Int(rank)) return false;
      if (arrayType != 0 || rank != 1) return Fail("only single-dimensional arrays are read");
      if (!Int(length) || !Byte(elementCode)) return false;
    } else {
      if (!Int(length)) return false;
      elementCode = kind == kArraySinglePrimitive ? kTypePrimitive
                    : kind == kArraySingleString  ? kTypeString
                                                  : kTypeObject;
    }
    if (length < 0 || static_cast<std::size_t>(length) > limits_->maxArrayLength) {
      return Fail("an array of length " + std::to_string(length));
    }
    switch (elementCode) {
      case kTypeSystemClass:
        if (!Text(name)) return false;
        if (name != kPairName) return Fail("an array of '" + std::string(name) + "' is not read");
        r.items = Rec::Pairs;
        break;
      case kTypeClass: {
        std::int32_t library = 0;
        if (!Text(name) || !Int(library) || !KnownLibrary(library)) return false;
        r.shape = FindShape(name);
        if (!r.shape) return Fail(RecordText(kind, std::string(name) + "[]") + " is not one the game reads");
        r.items = Rec::Records;
        break;
      }
      case kTypePrimitive:
        if (!Byte(r.primitive)) return false;
        if (PrimitiveSize(r.primitive) == 0)
          return Fail("an array of primitive type " + std::to_string(r.primitive) + " is not read");
        // Every item takes a byte at least: a length beyond the bytes left is a lie, refused before any
        // room is made for it.
        if (std::uint64_t(length) * PrimitiveSize(r.primitive) > bytes_.size() - pos_)
          return Fail("an array of length " + std::to_string(length) + " is longer than the file");
        r.of = nrbf::Array::Of::Primitive;
        break;
      case kTypeString:
        r.of = nrbf::Array::Of::String;
        break;
      case kTypeObject:
        r.of = nrbf::Array::Of::Object;
        break;
      default:
        return Fail("an array of element type code " + std::to_string(elementCode) + " is not read");
    }
    const std::uint32_t rec = static_cast<std::uint32_t>(recs_.size());
    if (!NewId(id, rec)) return false;
    r.length = length;
    r.first = static_cast<std::uint32_t>(items_.size());
    recs_.push_back(r);
    if (r.items == Rec::Values && r.of == nrbf::Array::Of::Primitive) {
      for (std::int32_t i = 0; i < length; ++i) {
        Raw item;
        if (!Primitive(r.primitive, item)) return false;
        items_.push_back(item);
      }
    } else {
      // Elements come one record at a time; runs of nulls stay runs.
      std::int64_t filled = 0;
      while (filled < length) {
        Raw item;
        if (!ValueRecord(0, true, item)) return false;
        if (item.kind == Raw::NullRun) {
          if (item.n == 0 || item.n > length - filled) return Fail("a run of nulls overflows its array");
          filled += item.n;
        } else {
          filled += 1;
        }
        items_.push_back(item);
      }
    }
    recs_[rec].count = static_cast<std::uint32_t>(items_.size()) - recs_[rec].first;
    return true;
  }

  // ================================================================ second pass: the value tree
  enum class ExpectKind : std::uint8_t { Any, String, Dictionary, List, Class, Int32 };
  // What the referring place demands. For List and Class the shape has to match too; for the other
  // kinds it is null and not looked at.
  struct Expect {
    ExpectKind kind;
    const ClassShape* shape;  // List, Class
  };

  bool Wrong(const Rec& r, std::string message) {
    if (error_.empty()) error_ = "object " + std::to_string(r.id) + ": " + message;
    return false;
  }
  bool Wrong(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
  }

  bool Target(const Raw& raw, std::uint32_t& index) {
    if (raw.kind == Raw::Rec) {
      index = raw.n;
      return true;
    }
    const auto id = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw.bits));
    index = FindId(id);
    if (index == kNoRecord) return Wrong("a reference to the missing object " + std::to_string(id));
    return true;
  }

  // A primitive set in place as the value model holds it: its own kind where the model has one, else kept
  // boxed. A number over a number of its kind is a store, not a change of the value's kind, and a boxed one
  // keeps its text's storage.
  void PrimitiveInto(const Raw& raw, nrbf::Value& out) const {
    if (raw.kind == Raw::Text) {
      Boxed& b = Reuse<Boxed>(out);
      b.type = PrimitiveType::Decimal;
      b.bits = 0;
      b.text.assign(reinterpret_cast<const char*>(bytes_.data()) + raw.bits, raw.n);
      return;
    }
    switch (raw.type) {
      case kBoolean:
        Reuse<bool>(out) = raw.bits != 0;
        return;
      case kInt32:
        Reuse<std::int32_t>(out) = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw.bits));
        return;
      case kSingle: {
        float f = 0;
        const auto bits = static_cast<std::uint32_t>(raw.bits);
        std::memcpy(&f, &bits, 4);
        Reuse<float>(out) = f;
        return;
      }
      default: {
        Boxed& b = Reuse<Boxed>(out);
        b.type = static_cast<PrimitiveType>(raw.type);
        b.bits = raw.bits;
        b.text.clear();
        return;
      }
    }
  }

  // Counts one more value built: the bound on what shared objects can make a small file grow into.
  bool Spend(const Rec& r) {
    if (++built_ > limits_->maxValues) return Wrong(r, "the graph holds more values than allowed");
    return true;
  }

  bool Resolve(const Raw& raw, Expect expect, std::size_t depth, nrbf::Value& out) {
    switch (raw.kind) {
      case Raw::Null:
        if (expect.kind == ExpectKind::Int32 ||
            (expect.kind == ExpectKind::Class && expect.shape->valueType)) {
          return Wrong(std::string("a null where a ") +
                       (expect.kind == ExpectKind::Int32 ? "number" : expect.shape->name.c_str()) +
                       " belongs");
        }
        out = nrbf::Value();
        return true;
      case Raw::NullRun:
        return Wrong("a run of nulls outside an array");
      case Raw::Prim:
      case Raw::Text:
        if (expect.kind == ExpectKind::Int32 && raw.kind == Raw::Prim && raw.type == kInt32) {
          PrimitiveInto(raw, out);
          return true;
        }
        if (expect.kind != ExpectKind::Any) return Wrong("a boxed primitive where an object belongs");
        PrimitiveInto(raw, out);
        return true;
      case Raw::Ref:
      case Raw::Rec:
        break;
    }
    std::uint32_t index = 0;
    if (!Target(raw, index)) return false;
    Rec& r = recs_[index];
    if (depth > limits_->maxDepth) return Wrong(r, "objects nest deeper than allowed");
    if (r.state == Rec::Building) return Wrong(r, "a cycle: the object contains itself");
    if (!Spend(r)) return false;
    if (r.kind == Rec::String) {
      if (expect.kind != ExpectKind::Any && expect.kind != ExpectKind::String)
        return Wrong(r, "a string out of place");
      totalString_ += r.count;
      if (totalString_ > limits_->maxTotalStringBytes) return Wrong(r, "too much text in all");
      Reuse<std::string>(out).assign(reinterpret_cast<const char*>(bytes_.data()) + r.first, r.count);
      return true;
    }
    r.state = Rec::Building;
    const bool built = Build(r, expect, depth, out);
    r.state = Rec::Built;
    return built;
  }

  bool Build(const Rec& r, Expect expect, std::size_t depth, nrbf::Value& out) {
    if (r.kind == Rec::Array) {
      if (r.items != Rec::Values || expect.kind != ExpectKind::Any) return Wrong(r, "an array out of place");
      return ArrayValue(r, depth, out);
    }
    const Meta& meta = metas_[r.meta];
    const Raw* members = values_.data() + r.first;
    switch (meta.known) {
      case Known::Enum:
        if (expect.kind == ExpectKind::Int32 && meta.slots[0] != kInt32)
          return Wrong(r, "an enum of " + meta.name + " where a 32-bit number belongs");
        if (expect.kind != ExpectKind::Any && expect.kind != ExpectKind::Int32)
          return Wrong(r, "an enum of " + meta.name + " out of place");
        PrimitiveInto(members[0], out);
        return true;
      case Known::Dictionary:
      case Known::EmptyDictionary:
        if (expect.kind != ExpectKind::Any && expect.kind != ExpectKind::Dictionary) {
          return Wrong(r, "a dictionary out of place");
        }
        return DictionaryValue(r, meta.known == Known::Dictionary, members, depth, out);
      case Known::List:
        if (expect.kind != ExpectKind::Any &&
            (expect.kind != ExpectKind::List || expect.shape != meta.shape)) {
          return Wrong(r, "a list of " + meta.shape->name + " out of place");
        }
        return ListValue(r, meta.shape, members, depth, out);
      case Known::Class:
        if (expect.kind != ExpectKind::Any &&
            (expect.kind != ExpectKind::Class || expect.shape != meta.shape)) {
          return Wrong(r, "a " + meta.shape->name + " out of place");
        }
        return ObjectValue(*meta.shape, members, depth, out);
      case Known::Comparer:
        return Wrong(r, "a comparer out of place");
      case Known::Pair:
        return Wrong(r, "a key-value pair out of place");
    }
    return false;
  }

  bool ObjectValue(const ClassShape& shape, const Raw* members, std::size_t depth, nrbf::Value& out) {
    Object& object = Reuse<Object>(out);
    object.shape = &shape;
    object.fields.resize(shape.fields.size());
    for (std::size_t i = 0; i < shape.fields.size(); ++i) {
      const FieldType& type = shape.fields[i].type;
      const Raw& m = members[i];
      Expect expect{ExpectKind::Any, nullptr};
      switch (type.kind) {
        case FieldKind::Bool:
        case FieldKind::Float:
          PrimitiveInto(m, object.fields[i]);  // declared so: checked with the metadata
          continue;
        case FieldKind::Int32:
          expect = {ExpectKind::Int32, nullptr};
          break;
        case FieldKind::String:
          expect = {ExpectKind::String, nullptr};
          break;
        case FieldKind::Object:
          break;
        case FieldKind::Class:
          expect = {ExpectKind::Class, type.shape};
          break;
        case FieldKind::List:
          expect = {ExpectKind::List, type.shape};
          break;
        case FieldKind::Dictionary:
          expect = {ExpectKind::Dictionary, nullptr};
          break;
      }
      if (!Resolve(m, expect, depth + 1, object.fields[i])) return false;
    }
    return true;
  }

  // The array record a member names, of the wanted element kind.
  bool ArrayOf(const Raw& raw, Rec::Items items, const ClassShape* shape, std::uint32_t& index) {
    if (raw.kind != Raw::Ref && raw.kind != Raw::Rec) return Wrong("a collection without its array");
    if (!Target(raw, index)) return false;
    Rec& a = recs_[index];
    if (a.kind != Rec::Array || a.items != items || a.shape != shape)
      return Wrong(a, "not the expected array");
    return Spend(a);
  }

  bool DictionaryValue(const Rec& r, bool full, const Raw* members, std::size_t depth, nrbf::Value& out) {
    std::uint32_t comparer = 0;
    if ((members[1].kind != Raw::Ref && members[1].kind != Raw::Rec) || !Target(members[1], comparer)) {
      return Wrong(r, "a dictionary without its comparer");
    }
    const Rec& c = recs_[comparer];
    if (c.kind != Rec::Class || metas_[c.meta].known != Known::Comparer) return Wrong(r, "a wrong comparer");
    if (static_cast<std::int32_t>(members[2].bits) < 0) return Wrong(r, "a negative hash size");
    Dictionary& dict = Reuse<Dictionary>(out);
    if (!full) dict.entries.clear();
    if (full) {
      std::uint32_t array = 0;
      if (!ArrayOf(members[3], Rec::Pairs, nullptr, array)) return false;
      const Rec a = recs_[array];
      dict.entries.resize(a.count);
      for (std::uint32_t i = 0; i < a.count; ++i) {
        const Raw item = items_[a.first + i];
        std::uint32_t pairIndex = 0;
        if ((item.kind != Raw::Ref && item.kind != Raw::Rec) || !Target(item, pairIndex)) {
          return Wrong(a, "a null key-value pair");
        }
        const Rec& pair = recs_[pairIndex];
        if (pair.kind != Rec::Class || metas_[pair.meta].known != Known::Pair)
          return Wrong(a, "not a key-value pair");
        auto& [key, value] = dict.entries[i];
        // The key's own storage is reused through a value holding it for the time of its resolution.
        keyValue_.data.emplace<std::string>(std::move(key));
        if (!Resolve(values_[pair.first], {ExpectKind::String, nullptr}, depth + 1, keyValue_)) return false;
        std::string* text = keyValue_.As<std::string>();
        if (!text) return Wrong(pair, "a null key");
        key = std::move(*text);
        if (!Resolve(values_[pair.first + 1], {ExpectKind::Any, nullptr}, depth + 1, value)) return false;
      }
      // Filled only after every nested dictionary has used it, so one list serves them all.
      std::vector<std::string_view>& keys = keys_;
      keys.clear();
      for (const auto& entry : dict.entries) keys.push_back(entry.first);
      std::sort(keys.begin(), keys.end());
      const auto twice = std::adjacent_find(keys.begin(), keys.end());
      if (twice != keys.end()) return Wrong(r, "the key '" + std::string(*twice) + "' appears twice");
    }
    return true;
  }

  // Items of an array record up to `size`, runs of nulls spelt out (within the array's length).
  template <typename Item>
  bool EachItem(const Rec& a, std::int32_t size, Item&& item) {
    std::int32_t position = 0;
    for (std::uint32_t i = 0; i < a.count && position < size; ++i) {
      const Raw& raw = items_[a.first + i];
      if (raw.kind == Raw::NullRun) {
        for (std::uint32_t n = 0; n < raw.n && position < size; ++n, ++position) {
          if (!item(Raw{})) return false;
        }
        continue;
      }
      if (!item(raw)) return false;
      ++position;
    }
    return true;
  }

  bool ListValue(const Rec& r, const ClassShape* element, const Raw* members, std::size_t depth,
                 nrbf::Value& out) {
    std::uint32_t array = 0;
    if (!ArrayOf(members[0], Rec::Records, element, array)) return false;
    const Rec a = recs_[array];
    const auto size = static_cast<std::int32_t>(members[1].bits);
    if (size < 0 || size > a.length)
      return Wrong(r, "a list size of " + std::to_string(size) + " outside its array");
    List& list = Reuse<List>(out);
    list.element = element;
    std::size_t filled = 0;
    const bool ok = EachItem(a, size, [&](const Raw& item) {
      // Grows one item at a time (a size is room only for items that are there) over the kept ones.
      if (filled == list.items.size()) list.items.emplace_back();
      return Resolve(item, {ExpectKind::Class, element}, depth + 1, list.items[filled++]);
    });
    list.items.resize(filled);
    return ok;
  }

  bool ArrayValue(const Rec& a, std::size_t depth, nrbf::Value& out) {
    nrbf::Array& array = Reuse<nrbf::Array>(out);
    array.of = a.of;
    array.primitive = static_cast<PrimitiveType>(a.primitive);
    std::size_t filled = 0;
    const Expect expect{a.of == nrbf::Array::Of::String ? ExpectKind::String : ExpectKind::Any, nullptr};
    const bool ok = EachItem(a, a.length, [&](const Raw& item) {
      if (filled == array.items.size()) array.items.emplace_back();
      return Resolve(item, expect, depth + 1, array.items[filled++]);
    });
    array.items.resize(filled);
    return ok;
  }

  std::span<const std::uint8_t> bytes_;
  const Schema* schema_ = nullptr;
  const DecodeLimits* limits_ = nullptr;
  std::size_t pos_ = 0;
  std::size_t at_ = 0;  // start of the record being read, for messages
  std::string error_;
  std::vector<std::int32_t> libraries_;
  std::vector<Meta> metas_;  // the first metaCount_ are the stream's
  std::size_t metaCount_ = 0;
  std::vector<std::string_view> memberNames_;
  std::vector<MemberType> memberTypes_;
  std::vector<std::string_view> keys_;
  nrbf::Value keyValue_;
  std::vector<Rec> recs_;
  std::vector<Raw> values_;
  std::vector<Raw> items_;
  std::vector<std::uint32_t> positiveIds_;
  std::vector<std::uint32_t> negativeIds_;
  std::unordered_map<std::int32_t, std::uint32_t> metaById_;
  std::size_t totalString_ = 0;
  std::size_t built_ = 0;
};

}  // namespace

struct Decoder::Scratch {
  Reader reader;
};

Decoder::Decoder() : scratch_(std::make_unique<Scratch>()) {}
Decoder::~Decoder() = default;
Decoder::Decoder(Decoder&&) noexcept = default;
Decoder& Decoder::operator=(Decoder&&) noexcept = default;

void Decoder::Decode(std::span<const std::uint8_t> bytes, const Schema& schema, DecodeResult& into,
                     const DecodeLimits& limits) {
  scratch_->reader.Run(bytes, schema, limits, into);
}

DecodeResult Decode(std::span<const std::uint8_t> bytes, const Schema& schema, const DecodeLimits& limits) {
  DecodeResult result;
  Reader reader;
  reader.Run(bytes, schema, limits, result);
  return result;
}

}  // namespace vl::nrbf
