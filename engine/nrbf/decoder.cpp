// Two passes. The first reads the records in file order into flat tables, checking each record's kind, its
// metadata against the known types and every length against the bytes that remain; member values that name
// other objects stay as ids, since the formatter writes referenced objects after their referrers. The second
// builds the value tree from the root, taking each object at most once, so a graph of shared or cyclic
// references cannot multiply the work or loop.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "engine/nrbf/codec.h"
#include "engine/nrbf/detail/format.h"

namespace vl::nrbf {
namespace {

using namespace detail;

constexpr std::size_t kMaxNameBytes = 4096;  // type, member and library names

// What a class record turned out to be once its metadata was checked. EmptyDictionary is a
// dictionary whose layout lists no KeyValuePairs member, so its records hold three values instead
// of four.
enum class Known : std::uint8_t { Dictionary, EmptyDictionary, Comparer, Pair, List, Class };

// How a member value is stored in the stream.
enum class Slot : std::uint8_t { Bool, Int32, Float, Value, ObjectValue };

// One checked class layout, shared by the records that reuse it through kClassWithId. slots gives
// the order and storage of the member values, and its size is the number of entries each such
// record takes in values_.
struct Meta {
  Known known;
  const ClassShape* shape = nullptr;  // List: the element class; Class: the class
  std::vector<Slot> slots;
  std::string name;  // for messages
};

// A member or array slot as the first pass leaves it. kind tells which union field is live: b, i
// and f hold primitives, Ref keeps the target's object id in i, and Rec and NullRun use n.
struct Raw {
  enum Kind : std::uint8_t { Null, NullRun, Bool, Int32, Float, Ref, Rec } kind = Null;
  union {
    bool b;
    std::int32_t i;
    float f;
    std::uint32_t n;  // NullRun: count; Rec: record index
  };
  Raw() : i(0) {}
};

// One object of the stream, named elsewhere by its index in recs_. A string keeps only its place
// in the input, so its text is not copied until the second pass reaches it. used is set by Take
// and not cleared again.
struct Rec {
  enum Kind : std::uint8_t { Class, Array, String } kind = Class;
  bool used = false;
  std::int32_t id = 0;
  std::uint32_t meta = 0;              // Class: index of its metadata
  Known element = Known::Class;        // Array: Pair or Class
  const ClassShape* shape = nullptr;   // Array of a class: the class
  std::uint32_t first = 0, count = 0;  // Class: range in values_; Array: range in items_; String: bytes
  std::int32_t length = 0;             // Array: declared length
};

// Decodes one stream, once: the tables, used flags and totals are not reset between runs. It holds
// references to the schema and the limits and a view of the input, so all three must outlive Run.
class Reader {
 public:
  Reader(std::span<const std::uint8_t> bytes, const Schema& schema, const DecodeLimits& limits)
      : bytes_(bytes), schema_(schema), limits_(limits) {}

  // Reads the records, then resolves the root as though a member had held it inline. A failure in
  // either pass gives a null value and the first error met.
  DecodeResult Run() {
    DecodeResult result;
    std::int32_t root = 0;
    if (!ReadRecords(root)) {
      result.error = std::move(error_);
      return result;
    }
    // The header names the root before any object has been read, so the id can be looked up only
    // after the first pass.
    const std::uint32_t rootRec = FindId(root);
    if (rootRec == kNoRecord) {
      result.error = "the root object " + std::to_string(root) + " is missing";
      return result;
    }
    Raw raw;
    raw.kind = Raw::Rec;
    raw.n = rootRec;
    // Any accepts whatever Resolve can build; the test after it turns away results that cannot be
    // a root, such as a string.
    if (!Resolve(raw, Expect{ExpectKind::Any, nullptr}, 0, result.value)) {
      result.value = nrbf::Value();
      result.error = std::move(error_);
    } else if (!result.value.As<Dictionary>() && !result.value.As<List>() && !result.value.As<Object>()) {
      result.value = nrbf::Value();
      result.error = "the root is not an object";
    }
    return result;
  }

 private:
  // ================================================================ first pass: records
  bool Fail(std::string message) {
    // Only the first error is kept, as it is the closest to the cause. Returning false lets a
    // caller report and leave in one statement.
    if (error_.empty()) error_ = "byte " + std::to_string(at_) + ": " + message;
    return false;
  }
  bool Need(std::size_t n) {
    // Written as a subtraction because pos_ never passes the end, whereas pos_ + n could wrap for
    // a large n.
    if (bytes_.size() - pos_ < n) return Fail("the file ends inside a record");
    return true;
  }
  bool Byte(std::uint8_t& b) {
    if (!Need(1)) return false;
    b = bytes_[pos_++];
    return true;
  }
  bool Int(std::int32_t& v) {
    if (!Need(4)) return false;
    // Copied rather than read through a pointer, because pos_ can have any alignment.
    std::memcpy(&v, bytes_.data() + pos_, 4);
    pos_ += 4;
    return true;
  }
  bool Float(float& v) {
    if (!Need(4)) return false;
    std::memcpy(&v, bytes_.data() + pos_, 4);
    pos_ += 4;
    return true;
  }
  // A length-prefixed string as a range of the input.
  bool TextRange(std::size_t maxBytes, std::size_t& offset, std::size_t& size) {
    // The length comes in groups of seven bits, lowest first, and a set top bit says that another
    // byte follows: AC 02 gives 44 + (2 << 7) = 300. Five groups can reach 35 bits, so n is wider
    // than 32.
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
  // The view points into the input, so a name that is to be kept longer must be copied, as
  // Metadata does with meta.name.
  bool Text(std::string_view& out, std::size_t maxBytes = kMaxNameBytes) {
    std::size_t offset = 0, size = 0;
    if (!TextRange(maxBytes, offset, size)) return false;
    out = std::string_view(reinterpret_cast<const char*>(bytes_.data()) + offset, size);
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

  // Reads the header and then the top-level records up to the end record, handing back the root's
  // id. Records nested in members or arrays are consumed by the calls made here, so the loop
  // itself sees only those that stand alone.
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
      // Errors name the byte where the current record starts, not the one where reading stopped.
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
          // The index is not needed here: a top-level object is found later by its id.
          std::uint32_t rec = 0;
          if (!ClassRecord(b, 0, rec)) return false;
          break;
        }
        case kBinaryArray:
          if (!Array()) return false;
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

  // Serves both top-level and inline strings; the id lets other members refer to the same text.
  bool String(std::uint32_t& rec) {
    std::int32_t id = 0;
    std::size_t offset = 0, size = 0;
    if (!Int(id) || !TextRange(limits_.maxStringBytes, offset, size)) return false;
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

  // Reads a class record with all its member values, nested records included, and hands back its
  // index in recs_. kClassWithId names an earlier object whose layout it shares, while the other
  // two kinds bring their own metadata. depth counts inline nesting, which is recursion here, so
  // the limit also bounds the call stack.
  bool ClassRecord(std::uint8_t kind, std::size_t depth, std::uint32_t& rec) {
    if (depth > limits_.maxDepth) return Fail("objects nest deeper than allowed");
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
    // Registered before the members are read, because a nested member may already reuse this
    // layout, as in a chain of objects of one class.
    if (kind != kClassWithId) metaById_.emplace(id, meta);
    Rec r;
    r.kind = Rec::Class;
    r.id = id;
    r.meta = meta;
    r.first = static_cast<std::uint32_t>(values_.size());
    r.count = static_cast<std::uint32_t>(metas_[meta].slots.size());
    recs_.push_back(r);
    // The whole range is claimed before any member is read. Nested records append their values
    // after it, so this record's values stay side by side from first to first + count - 1.
    values_.resize(values_.size() + r.count);
    for (std::uint32_t i = 0; i < r.count; ++i) {
      Raw value;
      // Member can make metas_ and values_ grow, so both are indexed anew each time round and the
      // result passes through a local. A reference held across the call could dangle.
      if (!Member(metas_[meta].slots[i], depth, value)) return false;
      values_[r.first + i] = value;
    }
    return true;
  }

  // Reads one value in the form its slot demands. The three primitives stand bare in the stream,
  // while the other two slots begin with a record kind byte.
  bool Member(Slot slot, std::size_t depth, Raw& out) {
    switch (slot) {
      case Slot::Bool: {
        std::uint8_t b = 0;
        if (!Byte(b)) return false;
        if (b > 1) return Fail("a boolean holds " + std::to_string(b));
        out.kind = Raw::Bool;
        out.b = b != 0;
        return true;
      }
      case Slot::Int32:
        out.kind = Raw::Int32;
        return Int(out.i);
      case Slot::Float:
        out.kind = Raw::Float;
        return Float(out.f);
      case Slot::Value:
        return ValueRecord(depth, false, false, out);
      case Slot::ObjectValue:
        return ValueRecord(depth, false, true, out);
    }
    return false;
  }

  // A value record at a member or array slot.
  bool ValueRecord(std::size_t depth, bool inArray, bool boxedPrimitives, Raw& out) {
    // A library record may stand in front of the value that needs it, so the loop goes round until
    // it meets a value.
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
        case kMemberReference:
          out.kind = Raw::Ref;
          // The target may not have been read yet, so the id is stored unchecked and Target looks
          // it up in the second pass.
          return Int(out.i);
        case kObjectNull:
          out.kind = Raw::Null;
          return true;
        case kObjectNullMultiple256:
        case kObjectNullMultiple: {
          // A run covers several slots, which only an array has. Leaving the switch leads to the
          // error below it, as it does for a boxed primitive where none may stand.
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
          if (!boxedPrimitives) break;
          std::uint8_t type = 0;
          if (!Byte(type)) return false;
          // After the type byte the payload looks like a bare member, so Member can read it and
          // out becomes a plain primitive.
          if (type == kBoolean) return Member(Slot::Bool, depth, out);
          if (type == kInt32) return Member(Slot::Int32, depth, out);
          if (type == kSingle) return Member(Slot::Float, depth, out);
          return Fail("boxed primitive type " + std::to_string(type) + " is not supported");
        }
        case kClassWithId:
        case kSystemClassWithMembersAndTypes:
        case kClassWithMembersAndTypes: {
          // Errors inside the nested record should point at its own start. Once it is read, at_
          // goes back so that later errors name the outer record again.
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

  // The stream gives all names, then all type codes, then the extra data of those codes that have
  // any, hence three loops. A primitive and a string member arrive as name, name, code, code, one
  // primitive byte. On success names and types have the same length.
  bool MemberTypes(std::int32_t count, std::vector<std::string_view>& names, std::vector<MemberType>& types) {
    if (count < 0 || static_cast<std::size_t>(count) > limits_.maxMembers) {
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
        // The three array codes are read past to stay in step with the stream, but no check in
        // Metadata accepts a member of such a type.
        case 7:  // PrimitiveArray
          if (!Byte(type.primitive)) return false;
          break;
        case kTypeString:
        case kTypeObject:
        case 5:  // ObjectArray
        case 6:  // StringArray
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
  static bool IsSystem(const MemberType& t, std::string_view name) {
    return t.code == kTypeSystemClass && t.className == name;
  }

  // The element class of "System.Collections.Generic.List`1[[T, assembly]]", or null.
  const ClassShape* ListElement(std::string_view name) const {
    if (!name.starts_with(kListPrefix) || !name.ends_with(kListSuffix)) return nullptr;
    std::string_view inner =
        name.substr(kListPrefix.size(), name.size() - kListPrefix.size() - kListSuffix.size());
    // The text before the first comma selects the class: an inner part of "Foo, Bar" looks up
    // "Foo". The rest of it is not compared.
    const std::size_t comma = inner.find(',');
    if (comma == std::string_view::npos) return nullptr;
    return schema_.Find(inner.substr(0, comma));
  }

  // Reads a layout, checks it against the one expected for its name and stores it in metas_. The
  // slots are set from the expected types, so the second pass can rely on the position and storage
  // of each member without looking at the declared types again.
  bool Metadata(std::uint8_t kind, std::uint32_t& index) {
    std::string_view name;
    std::int32_t count = 0;
    if (!Text(name) || !Int(count)) return false;
    std::vector<std::string_view> names;
    std::vector<MemberType> types;
    if (!MemberTypes(count, names, types)) return false;
    Meta meta;
    meta.name = std::string(name);
    // Order counts as well as spelling, since member values are later found by position alone.
    const auto namesAre = [&](std::initializer_list<std::string_view> expected) {
      if (names.size() != expected.size()) return false;
      std::size_t i = 0;
      for (std::string_view e : expected) {
        if (names[i++] != e) return false;
      }
      return true;
    };
    const auto mismatch = [&] { return Fail("type '" + std::string(name) + "' has unexpected members"); };
    if (kind == kSystemClassWithMembersAndTypes) {
      if (name == kDictionaryName) {
        const bool full = namesAre({"Version", "Comparer", "HashSize", "KeyValuePairs"});
        if (!full && !namesAre({"Version", "Comparer", "HashSize"})) return mismatch();
        // types is as long as names, so these indexes exist once the names have matched; types[3]
        // is touched only for the full layout.
        if (!IsPrimitive(types[0], kInt32) || !IsSystem(types[1], kComparerName) ||
            !IsPrimitive(types[2], kInt32) || (full && !IsSystem(types[3], kPairArrayName))) {
          return mismatch();
        }
        meta.known = full ? Known::Dictionary : Known::EmptyDictionary;
        // DictionaryValue reads these by position: 1 is the comparer, 2 the hash size and 3, if
        // present, the pair array.
        meta.slots = {Slot::Int32, Slot::Value, Slot::Int32};
        if (full) meta.slots.push_back(Slot::Value);
      } else if (name == kComparerName) {
        if (count != 0) return mismatch();
        meta.known = Known::Comparer;
      } else if (name == kPairName) {
        if (!namesAre({"key", "value"}) || types[0].code != kTypeString || types[1].code != kTypeObject) {
          return mismatch();
        }
        meta.known = Known::Pair;
        // The value may be a boxed primitive but the key may not, hence the two different slots.
        meta.slots = {Slot::Value, Slot::ObjectValue};
      } else if (const ClassShape* element = ListElement(name)) {
        if (!namesAre({"_items", "_size", "_version"}) || types[0].code != kTypeClass ||
            types[0].className != element->name + "[]" || !IsPrimitive(types[1], kInt32) ||
            !IsPrimitive(types[2], kInt32)) {
          return mismatch();
        }
        meta.known = Known::List;
        meta.shape = element;
        // ListValue uses position 0, the array, and position 1, the size. The version is read past
        // and not used.
        meta.slots = {Slot::Value, Slot::Int32, Slot::Int32};
      } else {
        return Fail("type '" + std::string(name) + "' is not one the game reads");
      }
    } else {
      std::int32_t library = 0;
      // In this kind of record the library id follows the member types, so it can be read only
      // now.
      if (!Int(library) || !KnownLibrary(library)) return false;
      const ClassShape* shape = schema_.Find(name);
      if (!shape) return Fail("class '" + std::string(name) + "' is not one the game reads");
      if (names.size() != shape->fields.size()) return mismatch();
      for (std::size_t i = 0; i < names.size(); ++i) {
        const Field& field = shape->fields[i];
        const MemberType& t = types[i];
        bool fits = names[i] == field.name;
        // Stays as it is for strings, classes, lists and dictionaries. In the stream they are all
        // value records, and what a record really holds is checked in the second pass.
        Slot slot = Slot::Value;
        switch (field.type.kind) {
          case FieldKind::Bool:
            fits = fits && IsPrimitive(t, kBoolean);
            slot = Slot::Bool;
            break;
          case FieldKind::Int32:
            fits = fits && IsPrimitive(t, kInt32);
            slot = Slot::Int32;
            break;
          case FieldKind::Float:
            fits = fits && IsPrimitive(t, kSingle);
            slot = Slot::Float;
            break;
          case FieldKind::String:
            fits = fits && t.code == kTypeString;
            break;
          case FieldKind::Object:
            fits = fits && t.code == kTypeObject;
            slot = Slot::ObjectValue;
            break;
          case FieldKind::Class:
            fits = fits && t.code == kTypeClass && t.className == field.type.shape->name;
            break;
          case FieldKind::List:
            // Shapes are compared by address here and in the second pass, so a field's type must
            // point at the very shape that the schema's Find returns.
            fits = fits && t.code == kTypeSystemClass && ListElement(t.className) == field.type.shape;
            break;
          case FieldKind::Dictionary:
            fits = fits && IsSystem(t, kDictionaryName);
            break;
        }
        if (!fits)
          return Fail("member '" + std::string(names[i]) + "' of class '" + shape->name +
                      "' is not the expected one");
        meta.slots.push_back(slot);
      }
      meta.known = Known::Class;
      meta.shape = shape;
    }
    index = static_cast<std::uint32_t>(metas_.size());
    metas_.push_back(std::move(meta));
    return true;
  }

  // Reads an array of pairs or of a schema class. Only the top-level loop calls it and ValueRecord
  // refuses array records, so no other array can add to items_ meanwhile and the range stays in
  // one piece.
  bool Array() {
    std::int32_t id = 0, rank = 0, length = 0;
    std::uint8_t arrayType = 0, elementCode = 0;
    if (!Int(id) || !Byte(arrayType) || !Int(rank)) return false;
    if (arrayType != 0 || rank != 1) return Fail("only single-dimensional arrays are read");
    if (!Int(length)) return false;
    // The declared length is only bounded here. Nothing is reserved from it; items_ grows with the
    // elements that are really read.
    if (length < 0 || static_cast<std::size_t>(length) > limits_.maxArrayLength) {
      return Fail("an array of length " + std::to_string(length));
    }
    if (!Byte(elementCode)) return false;
    Rec r;
    r.kind = Rec::Array;
    r.id = id;
    r.length = length;
    std::string_view name;
    if (elementCode == kTypeSystemClass) {
      if (!Text(name)) return false;
      if (name != kPairName) return Fail("an array of '" + std::string(name) + "' is not read");
      r.element = Known::Pair;
    } else if (elementCode == kTypeClass) {
      std::int32_t library = 0;
      if (!Text(name) || !Int(library) || !KnownLibrary(library)) return false;
      r.shape = schema_.Find(name);
      if (!r.shape) return Fail("an array of '" + std::string(name) + "' is not read");
      r.element = Known::Class;
    } else {
      return Fail("an array of element type code " + std::to_string(elementCode) + " is not read");
    }
    const std::uint32_t rec = static_cast<std::uint32_t>(recs_.size());
    if (!NewId(id, rec)) return false;
    r.first = static_cast<std::uint32_t>(items_.size());
    recs_.push_back(r);
    // Elements come one record at a time; runs of nulls stay runs.
    std::int64_t filled = 0;
    while (filled < length) {
      Raw item;
      if (!ValueRecord(0, true, false, item)) return false;
      if (item.kind == Raw::NullRun) {
        // After 3 items in an array of length 5, a run of 2 fits and a run of 3 is refused. A run
        // of 0 would add an entry without filling a slot, and a stream of them would grow items_
        // without bringing the loop nearer its end.
        if (item.n == 0 || item.n > length - filled) return Fail("a run of nulls overflows its array");
        filled += item.n;
      } else {
        filled += 1;
      }
      items_.push_back(item);
    }
    // Nested records may have made recs_ grow, so the entry is reached by index. count is the
    // number of entries, not of slots: 3 items and a run of 2 give count 4 for length 5.
    recs_[rec].count = static_cast<std::uint32_t>(items_.size()) - recs_[rec].first;
    return true;
  }

  // ================================================================ second pass: the value tree
  enum class ExpectKind : std::uint8_t { Any, String, Dictionary, List, Class };
  // What the referring place demands. For List and Class the shape has to match too; for the other
  // kinds it is null and not looked at.
  struct Expect {
    ExpectKind kind;
    const ClassShape* shape;  // List, Class
  };

  bool Wrong(const Rec& r, std::string message) {
    // The second pass names the object by its id, because the tables do not keep where a record
    // started.
    if (error_.empty()) error_ = "object " + std::to_string(r.id) + ": " + message;
    return false;
  }

  // Turns a Ref or a Rec into an index in recs_. Callers must rule out the other kinds first,
  // since raw.i is then taken for an object id.
  bool Target(const Raw& raw, std::uint32_t& index) {
    if (raw.kind == Raw::Rec) {
      index = raw.n;
      return true;
    }
    index = FindId(raw.i);
    if (index == kNoRecord) {
      if (error_.empty()) error_ = "a reference to the missing object " + std::to_string(raw.i);
      return false;
    }
    return true;
  }

  // Marks an object as placed in the tree. It is called before the object's members are visited,
  // so one that leads back to itself fails on the second visit instead of recursing.
  bool Take(Rec& r) {
    if (r.used) return Wrong(r, "referenced more than once");
    r.used = true;
    return true;
  }

  // Builds the value for one slot, recursing through its members. recs_, values_ and items_ no
  // longer grow in this pass, so references and pointers into them stay good across the recursion.
  // out is set only on success.
  bool Resolve(const Raw& raw, Expect expect, std::size_t depth, nrbf::Value& out) {
    switch (raw.kind) {
      case Raw::Null:
        // A null suits every expectation but a value type, which .NET cannot hold as null.
        if (expect.kind == ExpectKind::Class && expect.shape->valueType) {
          if (error_.empty()) error_ = "a null where a " + expect.shape->name + " belongs";
          return false;
        }
        out = nrbf::Value();
        return true;
      case Raw::NullRun:
        if (error_.empty()) error_ = "a run of nulls outside an array";
        return false;
      case Raw::Bool:
      case Raw::Int32:
      case Raw::Float:
        // Only a place that takes anything, namely an Object field or a dictionary value, can hold
        // a boxed primitive.
        if (expect.kind != ExpectKind::Any) {
          if (error_.empty()) error_ = "a boxed primitive where an object belongs";
          return false;
        }
        if (raw.kind == Raw::Bool)
          out = nrbf::Value(raw.b);
        else if (raw.kind == Raw::Int32)
          out = nrbf::Value(raw.i);
        else
          out = nrbf::Value(raw.f);
        return true;
      case Raw::Ref:
      case Raw::Rec:
        break;
    }
    std::uint32_t index = 0;
    if (!Target(raw, index)) return false;
    // This also counts nesting through references, which the first pass does not follow. The root
    // is at depth 0, so with a limit of 32 an object at depth 33 is refused.
    if (depth > limits_.maxDepth) return Wrong(recs_[index], "objects nest deeper than allowed");
    Rec& r = recs_[index];
    if (r.kind == Rec::String) {
      if (expect.kind != ExpectKind::Any && expect.kind != ExpectKind::String)
        return Wrong(r, "a string out of place");
      // Strings skip Take and are copied at each reference, so repeats add up. With the default
      // limits a string of 1 MiB can be used 64 times, and the 65th use goes over 64 MiB.
      totalString_ += r.count;
      if (totalString_ > limits_.maxTotalStringBytes) return Wrong(r, "too much text in all");
      out = nrbf::Value(std::string(reinterpret_cast<const char*>(bytes_.data()) + r.first, r.count));
      return true;
    }
    // Arrays are reached through ArrayOf, from the dictionary or list they belong to, and not as
    // values of their own.
    if (r.kind == Rec::Array) return Wrong(r, "an array out of place");
    const Meta& meta = metas_[r.meta];
    const Raw* members = values_.data() + r.first;
    switch (meta.known) {
      case Known::Dictionary:
      case Known::EmptyDictionary:
        if (expect.kind != ExpectKind::Any && expect.kind != ExpectKind::Dictionary) {
          return Wrong(r, "a dictionary out of place");
        }
        if (!Take(r)) return false;
        return DictionaryValue(r, meta.known == Known::Dictionary, members, depth, out);
      case Known::List:
        if (expect.kind != ExpectKind::Any &&
            (expect.kind != ExpectKind::List || expect.shape != meta.shape)) {
          return Wrong(r, "a list of " + meta.shape->name + " out of place");
        }
        if (!Take(r)) return false;
        return ListValue(r, meta.shape, members, depth, out);
      case Known::Class: {
        if (expect.kind != ExpectKind::Any &&
            (expect.kind != ExpectKind::Class || expect.shape != meta.shape)) {
          return Wrong(r, "a " + meta.shape->name + " out of place");
        }
        if (!Take(r)) return false;
        Object object;
        object.shape = meta.shape;
        object.fields.resize(meta.shape->fields.size());
        // Metadata set the slots from this same shape, so the member at i is already known to have
        // the field's storage. That is why the primitive cases read the union without testing
        // m.kind.
        for (std::size_t i = 0; i < meta.shape->fields.size(); ++i) {
          const FieldType& type = meta.shape->fields[i].type;
          const Raw& m = members[i];
          switch (type.kind) {
            case FieldKind::Bool:
              object.fields[i] = nrbf::Value(m.b);
              break;
            case FieldKind::Int32:
              object.fields[i] = nrbf::Value(m.i);
              break;
            case FieldKind::Float:
              object.fields[i] = nrbf::Value(m.f);
              break;
            case FieldKind::String:
              if (!Resolve(m, {ExpectKind::String, nullptr}, depth + 1, object.fields[i])) return false;
              break;
            case FieldKind::Object:
              if (!Resolve(m, {ExpectKind::Any, nullptr}, depth + 1, object.fields[i])) return false;
              break;
            case FieldKind::Class:
              if (!Resolve(m, {ExpectKind::Class, type.shape}, depth + 1, object.fields[i])) return false;
              break;
            case FieldKind::List:
              if (!Resolve(m, {ExpectKind::List, type.shape}, depth + 1, object.fields[i])) return false;
              break;
            case FieldKind::Dictionary:
              if (!Resolve(m, {ExpectKind::Dictionary, nullptr}, depth + 1, object.fields[i])) return false;
              break;
          }
        }
        out = nrbf::Value(std::move(object));
        return true;
      }
      case Known::Comparer:
        // DictionaryValue looks up its comparer itself and does not take it, so several
        // dictionaries can share one. Anywhere else a comparer is an error.
        return Wrong(r, "a comparer out of place");
      case Known::Pair:
        return Wrong(r, "a key-value pair out of place");
    }
    return false;
  }

  // The array record a member names, of the wanted element kind.
  bool ArrayOf(const Raw& raw, Known element, const ClassShape* shape, std::uint32_t& index) {
    // A null does not pass for an empty array: a list, or a dictionary with a KeyValuePairs
    // member, must name an array even when it has no items.
    if (raw.kind != Raw::Ref && raw.kind != Raw::Rec) {
      if (error_.empty()) error_ = "a collection without its array";
      return false;
    }
    if (!Target(raw, index)) return false;
    Rec& a = recs_[index];
    // A pair array has a null shape and its caller passes nullptr, so the one comparison serves
    // both element kinds.
    if (a.kind != Rec::Array || a.element != element || a.shape != shape)
      return Wrong(a, "not the expected array");
    if (a.length == 0) return true;  // empty arrays are shared by every empty list of their type
    return Take(a);
  }

  // Checks the comparer and the hash size but does not store them, then builds the entries in
  // array order.
  bool DictionaryValue(const Rec& r, bool full, const Raw* members, std::size_t depth, nrbf::Value& out) {
    std::uint32_t comparer = 0;
    if ((members[1].kind != Raw::Ref && members[1].kind != Raw::Rec) || !Target(members[1], comparer)) {
      return Wrong(r, "a dictionary without its comparer");
    }
    const Rec& c = recs_[comparer];
    if (c.kind != Rec::Class || metas_[c.meta].known != Known::Comparer) return Wrong(r, "a wrong comparer");
    if (members[2].i < 0) return Wrong(r, "a negative hash size");
    Dictionary dict;
    // A record without the KeyValuePairs member has only three values, so members[3] would belong
    // to another record or lie past the end. Such a dictionary is left empty.
    if (full) {
      std::uint32_t array = 0;
      if (!ArrayOf(members[3], Known::Pair, nullptr, array)) return false;
      const Rec a = recs_[array];
      dict.entries.reserve(a.count);
      for (std::uint32_t i = 0; i < a.count; ++i) {
        const Raw item = items_[a.first + i];
        std::uint32_t pairIndex = 0;
        // Runs of nulls are turned away here too, so each entry of the array stands for exactly
        // one pair.
        if ((item.kind != Raw::Ref && item.kind != Raw::Rec) || !Target(item, pairIndex)) {
          return Wrong(a, "a null key-value pair");
        }
        Rec& pair = recs_[pairIndex];
        if (pair.kind != Rec::Class || metas_[pair.meta].known != Known::Pair)
          return Wrong(a, "not a key-value pair");
        if (!Take(pair)) return false;
        nrbf::Value key;
        // The pair layout puts the key at first and the value right after it.
        if (!Resolve(values_[pair.first], {ExpectKind::String, nullptr}, depth + 1, key)) return false;
        std::string* text = key.As<std::string>();
        // Resolve lets a null through where a string is expected, so a null key has to be caught
        // here.
        if (!text) return Wrong(pair, "a null key");
        nrbf::Value value;
        if (!Resolve(values_[pair.first + 1], {ExpectKind::Any, nullptr}, depth + 1, value)) return false;
        dict.entries.emplace_back(std::move(*text), std::move(value));
      }
      // Sorting views brings equal keys together without copying text or changing the order of the
      // entries: b, a, b sorts to a, b, b and b is reported. The views point at the strings inside
      // entries, so they are taken only once it has stopped growing.
      std::vector<std::string_view> keys;
      keys.reserve(dict.entries.size());
      for (const auto& entry : dict.entries) keys.push_back(entry.first);
      std::sort(keys.begin(), keys.end());
      const auto twice = std::adjacent_find(keys.begin(), keys.end());
      if (twice != keys.end()) return Wrong(r, "the key '" + std::string(*twice) + "' appears twice");
    }
    out = nrbf::Value(std::move(dict));
    return true;
  }

  bool ListValue(const Rec& r, const ClassShape* element, const Raw* members, std::size_t depth,
                 nrbf::Value& out) {
    std::uint32_t array = 0;
    if (!ArrayOf(members[0], Known::Class, element, array)) return false;
    const Rec a = recs_[array];
    const std::int32_t size = members[1].i;
    // The backing array may be longer than the list but not shorter. A list of 2 may sit in an
    // array of length 4 that holds two items and a run of 2 nulls; the loop below stops before the
    // run.
    if (size < 0 || size > a.length)
      return Wrong(r, "a list size of " + std::to_string(size) + " outside its array");
    List list;
    list.element = element;
    list.items.reserve(
        std::min<std::size_t>(static_cast<std::size_t>(size), a.count));  // items that are there
    std::int32_t position = 0;
    for (std::uint32_t i = 0; i < a.count && position < size; ++i) {
      const Raw item = items_[a.first + i];
      // With nulls refused, each entry read fills one slot, so position keeps in step with the
      // array and the loop ends with exactly size items.
      if (item.kind == Raw::Null || item.kind == Raw::NullRun) return Wrong(r, "a null item in a list");
      nrbf::Value v;
      if (!Resolve(item, {ExpectKind::Class, element}, depth + 1, v)) return false;
      list.items.push_back(std::move(v));
      ++position;
    }
    out = nrbf::Value(std::move(list));
    return true;
  }

  std::span<const std::uint8_t> bytes_;
  const Schema& schema_;
  const DecodeLimits& limits_;
  // The next unread byte. It moves only after Need has agreed, so it never passes the end of
  // bytes_.
  std::size_t pos_ = 0;
  std::size_t at_ = 0;  // start of the record being read, for messages
  std::string error_;
  std::vector<std::int32_t> libraries_;
  std::vector<Meta> metas_;
  std::vector<Rec> recs_;
  // The member values of all class records, each record's in one unbroken range.
  std::vector<Raw> values_;
  // The elements of all arrays, with a run of nulls taking a single entry.
  std::vector<Raw> items_;
  std::vector<std::uint32_t> positiveIds_;
  std::vector<std::uint32_t> negativeIds_;
  // Leads from the id of an object that brought its own metadata to the index in metas_. Objects
  // written with kClassWithId are not entered, so another record cannot name them as its source.
  std::unordered_map<std::int32_t, std::uint32_t> metaById_;
  // Bytes of text copied so far in the second pass.
  std::size_t totalString_ = 0;
};

}  // namespace

// The result owns its text, so the input may go afterwards. Its objects and lists point at shapes
// of the schema, which must therefore outlive the result.
DecodeResult Decode(std::span<const std::uint8_t> bytes, const Schema& schema, const DecodeLimits& limits) {
  Reader reader(bytes, schema, limits);
  return reader.Run();
}

}  // namespace vl::nrbf
