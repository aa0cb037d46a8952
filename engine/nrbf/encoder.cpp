// The writer follows the .NET Framework formatter's choices: one id counter shared by objects, inline structs
// (negated) and the library; every lookup of a reference value advances it, even for an object already
// known, unless it is the object of the immediately previous lookup; reference values are queued and written
// breadth-first after the object that names them; the first record of each type carries the full metadata and
// later ones point back at it; the library record comes right before the first record that needs it.
#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/nrbf/codec.h"
#include "engine/nrbf/detail/format.h"

namespace vl::nrbf {
namespace {

using namespace detail;

// The primes the .NET dictionary sizes its buckets with (HashHelpers.primes), then the rule it uses past
// them.
constexpr std::int32_t kPrimes[] = {
    3,       7,       11,      17,      23,      29,     37,      47,      59,      71,      89,
    107,     131,     163,     197,     239,     293,    353,     431,     521,     631,     761,
    919,     1103,    1327,    1597,    1931,    2333,   2801,    3371,    4049,    4861,    5839,
    7013,    8419,    10103,   12143,   14591,   17519,  21023,   25229,   30293,   36353,   43627,
    52361,   62851,   75431,   90523,   108631,  130363, 156437,  187751,  225307,  270371,  324449,
    389357,  467237,  560689,  672827,  807403,  968897, 1162687, 1395263, 1674319, 2009191, 2411033,
    2893249, 3471899, 4166287, 4999559, 5999471, 7199369};

bool IsPrime(std::int64_t n) {
  if (n < 2) return false;
  if (n % 2 == 0) return n == 2;
  for (std::int64_t d = 3; d * d <= n; d += 2) {
    if (n % d == 0) return false;
  }
  return true;
}

std::int32_t GetPrime(std::int64_t min) {
  for (std::int32_t p : kPrimes) {
    if (p >= min) return p;
  }
  for (std::int64_t i = min | 1; i < INT32_MAX; i += 2) {
    if (IsPrime(i) && (i - 1) % 101 != 0) return static_cast<std::int32_t>(i);
  }
  return static_cast<std::int32_t>(min);
}

}  // namespace

namespace detail {

// Bucket count of a Dictionary after count Adds from empty: 0 when never used, then 3, 7, 17, 37, 89 ...
std::int32_t DictionaryHashSize(std::size_t count) {
  if (count == 0) return 0;
  std::int32_t size = GetPrime(0);
  while (static_cast<std::size_t>(size) < count) size = GetPrime(std::int64_t{2} * size);
  return size;
}

// Capacity of a List after count Adds from empty: 0, then 4, 8, 16 ...
std::int32_t ListCapacity(std::size_t count) {
  if (count == 0) return 0;
  std::size_t capacity = 4;
  while (capacity < count) capacity *= 2;
  return static_cast<std::int32_t>(capacity);
}

}  // namespace detail

namespace {

// Keys of the metadata that later records of the same type point back at.
enum class MetaKind : std::uint8_t { Dictionary, EmptyDictionary, Comparer, Pair, List, Class };

struct MetaKey {
  MetaKind kind;
  const ClassShape* shape;
  std::int32_t id;
};

enum class Pending : std::uint8_t { Dictionary, PairArray, Comparer, List, Items, EmptyItems, Object, Array };

struct Queued {
  Pending kind;
  const void* node;
  std::int32_t id;
};

// Identity tokens of the objects the writer shares: the one comparer and one empty item array per type.
const char kComparerToken = 0;

// The strings written so far by content: open addressing over a table that is kept (and only grows) from
// one stream to the next, so a stream with no more strings than an earlier one allocates nothing.
class StringIds {
 public:
  struct Entry {
    const void* node;
    std::int32_t id;
  };

  void Clear() {
    for (std::uint32_t i : used_) slots_[i].used = false;
    used_.clear();
  }
  const Entry* Find(std::string_view key) const {
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (!slot.used) return nullptr;
      if (slot.key == key) return &slot.entry;
    }
  }
  void Add(std::string_view key, Entry entry) {
    if ((used_.size() + 1) * 2 > slots_.size()) Grow();
    Place(key, entry);
  }

 private:
  struct Slot {
    std::string_view key;
    Entry entry{};
    bool used = false;
  };
  static std::size_t Hash(std::string_view key) { return std::hash<std::string_view>{}(key); }
  void Place(std::string_view key, Entry entry) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = Hash(key) & mask;
    while (slots_[i].used) i = (i + 1) & mask;
    slots_[i] = {key, entry, true};
    used_.push_back(static_cast<std::uint32_t>(i));
  }
  void Grow() {
    std::vector<Slot> old(std::max<std::size_t>(64, slots_.size() * 2));
    old.swap(slots_);
    std::vector<std::uint32_t> oldUsed;
    oldUsed.swap(used_);
    used_.reserve(slots_.size() / 2);
    for (std::uint32_t i : oldUsed) Place(old[i].key, old[i].entry);
  }

  std::vector<Slot> slots_;  // a power of two in size, at most half used
  std::vector<std::uint32_t> used_;
};

}  // namespace

// The writer's working lists, kept by an Encoder from one stream to the next.
struct Encoder::Scratch {
  std::vector<std::pair<const void*, std::int32_t>> shared;
  std::vector<MetaKey> metas;
  StringIds strings;
  std::vector<Queued> queue;
};

namespace {

class Writer {
 public:
  Writer(const Schema& schema, std::vector<std::uint8_t>& out, Encoder::Scratch& scratch)
      : schema_(schema),
        out_(out),
        shared_(scratch.shared),
        metas_(scratch.metas),
        strings_(scratch.strings),
        queue_(scratch.queue) {
    shared_.clear();
    metas_.clear();
    strings_.Clear();
    queue_.clear();
  }

  EncodeStatus Run(const Value& root) {
    out_.clear();
    Byte(kHeader);
    Int(1);
    Int(-1);
    Int(1);
    Int(0);
    const std::int32_t id = Lookup(RootNode(root));
    if (!error_.empty()) return {error_};
    if (!Enqueue(root, id)) return {error_.empty() ? "the root is not a dictionary, list or class" : error_};
    while (next_ < queue_.size() && error_.empty()) {
      const Queued item = queue_[next_++];
      WriteQueued(item);
    }
    Byte(kMessageEnd);
    return {error_};
  }

 private:
  // ---- bytes
  void Byte(std::uint8_t b) { out_.push_back(b); }
  void Int(std::int32_t v) {
    std::uint8_t raw[4];
    std::memcpy(raw, &v, 4);
    out_.insert(out_.end(), raw, raw + 4);
  }
  void Float(float v) {
    std::uint8_t raw[4];
    std::memcpy(raw, &v, 4);
    out_.insert(out_.end(), raw, raw + 4);
  }
  void Text(std::string_view s) {
    std::size_t n = s.size();
    do {
      std::uint8_t b = n & 0x7F;
      n >>= 7;
      if (n) b |= 0x80;
      Byte(b);
    } while (n);
    out_.insert(out_.end(), s.begin(), s.end());
  }
  // A length-prefixed string made of parts, written without building it.
  void Text(std::initializer_list<std::string_view> parts) {
    std::size_t n = 0;
    for (std::string_view part : parts) n += part.size();
    do {
      std::uint8_t b = n & 0x7F;
      n >>= 7;
      if (n) b |= 0x80;
      Byte(b);
    } while (n);
    for (std::string_view part : parts) out_.insert(out_.end(), part.begin(), part.end());
  }
  // "System.Collections.Generic.List`1[[T, library]]"
  void ListText(std::string_view element) {
    Text({kListPrefix, element, ", ", schema_.library, kListSuffix});
  }

  // ---- ids
  const void* RootNode(const Value& v) const {
    if (const auto* d = v.As<Dictionary>()) return d;
    if (const auto* l = v.As<List>()) return l;
    if (const auto* o = v.As<Object>()) return o;
    if (const auto* a = v.As<Array>()) return a;
    return &v;
  }

  // The id of a reference value at the slot being written: knownId for an object already written, else a new
  // one. Either way the counter advances, unless it is the object of the previous lookup.
  std::int32_t Lookup(const void* node, std::int32_t knownId = 0) {
    if (node == last_ && node) return lastId_;
    ++counter_;
    last_ = node;
    lastId_ = knownId ? knownId : counter_;
    return lastId_;
  }
  std::int32_t InlineId() {
    ++counter_;
    last_ = nullptr;
    return -counter_;
  }
  // The comparer and the empty item arrays: one object each, however many refer to it.
  std::int32_t SharedLookup(const void* token, bool* isNew) {
    for (const auto& [shared, id] : shared_) {
      if (shared == token) {
        *isNew = false;
        return Lookup(token, id);
      }
    }
    *isNew = true;
    const std::int32_t id = Lookup(token);
    shared_.emplace_back(token, id);
    return id;
  }
  const void* EmptyItemsToken(const ClassShape* element) {
    // Any address unique per element type: the shape's own name member.
    return &element->fields;
  }

  std::int32_t* FindMeta(MetaKind kind, const ClassShape* shape) {
    for (MetaKey& key : metas_) {
      if (key.kind == kind && key.shape == shape) return &key.id;
    }
    return nullptr;
  }

  void EnsureLibrary() {
    if (libraryId_ != 0) return;
    libraryId_ = ++counter_;
    Byte(kBinaryLibrary);
    Int(libraryId_);
    Text(schema_.library);
  }

  bool CheckShape(const ClassShape* shape) {
    if (!shape) return Fail("a class value has no shape");
    for (const ClassShape* known : schema_.classes) {
      if (known == shape) return true;
    }
    return Fail("class '" + shape->name + "' is not in the schema");
  }
  bool Fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
  }

  // Queues a reference value, returning false for values that are not references.
  bool Enqueue(const Value& v, std::int32_t id) {
    if (const auto* d = v.As<Dictionary>()) {
      queue_.push_back({Pending::Dictionary, d, id});
    } else if (const auto* l = v.As<List>()) {
      if (!CheckShape(l->element)) return false;
      queue_.push_back({Pending::List, l, id});
    } else if (const auto* o = v.As<Object>()) {
      if (!CheckShape(o->shape)) return false;
      queue_.push_back({Pending::Object, o, id});
    } else if (const auto* a = v.As<Array>()) {
      queue_.push_back({Pending::Array, a, id});
    } else {
      return false;
    }
    return true;
  }

  // A reference value at a slot: 09 and the object queued, or null.
  void ReferenceSlot(const Value& v) {
    if (v.IsNull()) {
      Byte(kObjectNull);
      return;
    }
    const std::int32_t id = Lookup(RootNode(v));
    Byte(kMemberReference);
    Int(id);
    if (!Enqueue(v, id)) Fail("a value of the wrong kind where a reference belongs");
  }

  // Equal strings are written once and referenced after, as the .NET writer does for one string instance:
  // there the saver keys are the interned names of their types, so every entity shares them.
  void StringSlot(const std::string& s) {
    if (const StringIds::Entry* known = strings_.Find(s)) {
      const std::int32_t id = Lookup(known->node, known->id);
      Byte(kMemberReference);
      Int(id);
      return;
    }
    const std::int32_t id = Lookup(&s);
    strings_.Add(s, {&s, id});
    Byte(kBinaryObjectString);
    Int(id);
    Text(s);
  }

  // A slot declared as System.Object.
  void ObjectSlot(const Value& v) {
    if (v.IsNull()) {
      Byte(kObjectNull);
    } else if (const bool* b = v.As<bool>()) {
      Byte(kMemberPrimitiveTyped);
      Byte(kBoolean);
      Byte(*b ? 1 : 0);
    } else if (const std::int32_t* i = v.As<std::int32_t>()) {
      Byte(kMemberPrimitiveTyped);
      Byte(kInt32);
      Int(*i);
    } else if (const float* f = v.As<float>()) {
      Byte(kMemberPrimitiveTyped);
      Byte(kSingle);
      Float(*f);
    } else if (const std::string* s = v.As<std::string>()) {
      StringSlot(*s);
    } else if (const Boxed* boxed = v.As<Boxed>()) {
      Byte(kMemberPrimitiveTyped);
      Byte(static_cast<std::uint8_t>(boxed->type));
      RawBoxed(*boxed);
    } else {
      ReferenceSlot(v);
    }
  }

  // A primitive of another kind, raw: as many bytes as its type takes, a Char as its UTF-8 bytes, a Decimal
  // as its text.
  void RawBoxed(const Boxed& b) {
    switch (b.type) {
      case PrimitiveType::Decimal:
        Text(b.text);
        return;
      case PrimitiveType::Char: {
        const auto c = static_cast<std::uint32_t>(b.bits & 0xFFFF);
        if (c < 0x80) {
          Byte(static_cast<std::uint8_t>(c));
        } else if (c < 0x800) {
          Byte(static_cast<std::uint8_t>(0xC0 | (c >> 6)));
          Byte(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
        } else {
          Byte(static_cast<std::uint8_t>(0xE0 | (c >> 12)));
          Byte(static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F)));
          Byte(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
        }
        return;
      }
      default: {
        const std::size_t size = PrimitiveSize(static_cast<std::uint8_t>(b.type));
        if (size == 0) {
          Fail("a boxed value of type " + std::to_string(static_cast<int>(b.type)) + " has no layout");
          return;
        }
        std::uint8_t raw[8];
        std::memcpy(raw, &b.bits, 8);
        out_.insert(out_.end(), raw, raw + size);
      }
    }
  }

  // An item of a primitive array, raw.
  void RawItem(PrimitiveType type, const Value& v) {
    if (const bool* b = v.As<bool>(); b && type == PrimitiveType::Boolean) {
      Byte(*b ? 1 : 0);
    } else if (const std::int32_t* i = v.As<std::int32_t>(); i && type == PrimitiveType::Int32) {
      Int(*i);
    } else if (const float* f = v.As<float>(); f && type == PrimitiveType::Single) {
      Float(*f);
    } else if (const Boxed* boxed = v.As<Boxed>(); boxed && boxed->type == type) {
      RawBoxed(*boxed);
    } else {
      Fail("an item of a primitive array is not of its type");
    }
  }

  // A run of n null slots of an array, as the .NET writer codes them.
  void Nulls(std::int32_t n) {
    if (n == 1) {
      Byte(kObjectNull);
    } else if (n >= 256) {
      Byte(kObjectNullMultiple);
      Int(n);
    } else if (n > 1) {
      Byte(kObjectNullMultiple256);
      Byte(static_cast<std::uint8_t>(n));
    }
  }

  void WriteArray(const Array& a, std::int32_t id) {
    const auto length = static_cast<std::int32_t>(a.items.size());
    Byte(a.of == Array::Of::Primitive ? kArraySinglePrimitive
         : a.of == Array::Of::String  ? kArraySingleString
                                      : kArraySingleObject);
    Int(id);
    Int(length);
    if (a.of == Array::Of::Primitive) {
      Byte(static_cast<std::uint8_t>(a.primitive));
      for (const Value& item : a.items) RawItem(a.primitive, item);
      return;
    }
    std::int32_t nulls = 0;
    for (const Value& item : a.items) {
      if (item.IsNull()) {
        ++nulls;
        continue;
      }
      Nulls(nulls);
      nulls = 0;
      if (a.of == Array::Of::String) {
        const std::string* s = item.As<std::string>();
        if (!s) {
          Fail("an item of a string array is not a string");
          return;
        }
        StringSlot(*s);
      } else {
        ObjectSlot(item);
      }
    }
    Nulls(nulls);
  }

  bool NeedsLibrary(const Value& v) const {
    const Object* o = v.As<Object>();
    return o != nullptr;
  }

  void WriteQueued(const Queued& item) {
    switch (item.kind) {
      case Pending::Dictionary:
        WriteDictionary(*static_cast<const Dictionary*>(item.node), item.id);
        break;
      case Pending::PairArray:
        WritePairs(*static_cast<const Dictionary*>(item.node), item.id);
        break;
      case Pending::Comparer:
        Byte(kSystemClassWithMembersAndTypes);
        Int(item.id);
        Text(kComparerName);
        Int(0);
        break;
      case Pending::List:
        WriteList(*static_cast<const List*>(item.node), item.id);
        break;
      case Pending::Items:
        WriteItems(*static_cast<const List*>(item.node), item.id);
        break;
      case Pending::EmptyItems:
        WriteArrayHeader(static_cast<const ClassShape*>(item.node), item.id, 0);
        break;
      case Pending::Object:
        WriteObject(*static_cast<const Object*>(item.node), item.id);
        break;
      case Pending::Array:
        WriteArray(*static_cast<const Array*>(item.node), item.id);
        break;
    }
  }

  void WriteDictionary(const Dictionary& d, std::int32_t id) {
    const bool empty = d.entries.empty();
    const MetaKind kind = empty ? MetaKind::EmptyDictionary : MetaKind::Dictionary;
    if (std::int32_t* meta = FindMeta(kind, nullptr)) {
      Byte(kClassWithId);
      Int(id);
      Int(*meta);
    } else {
      metas_.push_back({kind, nullptr, id});
      Byte(kSystemClassWithMembersAndTypes);
      Int(id);
      Text(kDictionaryName);
      Int(empty ? 3 : 4);
      Text("Version");
      Text("Comparer");
      Text("HashSize");
      if (!empty) Text("KeyValuePairs");
      Byte(kTypePrimitive);
      Byte(kTypeSystemClass);
      Byte(kTypePrimitive);
      if (!empty) Byte(kTypeSystemClass);
      Byte(kInt32);
      Text(kComparerName);
      Byte(kInt32);
      if (!empty) Text(kPairArrayName);
    }
    Int(static_cast<std::int32_t>(d.entries.size()));  // Version: one modification per Add
    bool isNew = false;
    const std::int32_t comparer = SharedLookup(&kComparerToken, &isNew);
    Byte(kMemberReference);
    Int(comparer);
    if (isNew) queue_.push_back({Pending::Comparer, &kComparerToken, comparer});
    Int(DictionaryHashSize(d.entries.size()));
    if (!empty) {
      const std::int32_t pairs = Lookup(&d.entries);
      Byte(kMemberReference);
      Int(pairs);
      queue_.push_back({Pending::PairArray, &d, pairs});
    }
  }

  void WritePairs(const Dictionary& d, std::int32_t id) {
    Byte(kBinaryArray);
    Int(id);
    Byte(0);  // single-dimensional
    Int(1);
    Int(static_cast<std::int32_t>(d.entries.size()));
    Byte(kTypeSystemClass);
    Text(kPairName);
    for (const auto& [key, value] : d.entries) {
      const std::int32_t pairId = InlineId();
      if (NeedsLibrary(value)) EnsureLibrary();
      if (std::int32_t* meta = FindMeta(MetaKind::Pair, nullptr)) {
        Byte(kClassWithId);
        Int(pairId);
        Int(*meta);
      } else {
        metas_.push_back({MetaKind::Pair, nullptr, pairId});
        Byte(kSystemClassWithMembersAndTypes);
        Int(pairId);
        Text(kPairName);
        Int(2);
        Text("key");
        Text("value");
        Byte(kTypeString);
        Byte(kTypeObject);
      }
      StringSlot(key);
      ObjectSlot(value);
    }
  }

  void WriteList(const List& l, std::int32_t id) {
    if (std::int32_t* meta = FindMeta(MetaKind::List, l.element)) {
      Byte(kClassWithId);
      Int(id);
      Int(*meta);
    } else {
      EnsureLibrary();
      metas_.push_back({MetaKind::List, l.element, id});
      Byte(kSystemClassWithMembersAndTypes);
      Int(id);
      ListText(l.element->name);
      Int(3);
      Text("_items");
      Text("_size");
      Text("_version");
      Byte(kTypeClass);
      Byte(kTypePrimitive);
      Byte(kTypePrimitive);
      Text({l.element->name, "[]"});
      Int(libraryId_);
      Byte(kInt32);
      Byte(kInt32);
    }
    const std::int32_t count = static_cast<std::int32_t>(l.items.size());
    if (count == 0) {
      bool isNew = false;
      const void* token = EmptyItemsToken(l.element);
      const std::int32_t items = SharedLookup(token, &isNew);
      Byte(kMemberReference);
      Int(items);
      if (isNew) queue_.push_back({Pending::EmptyItems, l.element, items});
    } else {
      const std::int32_t items = Lookup(&l.items);
      Byte(kMemberReference);
      Int(items);
      queue_.push_back({Pending::Items, &l, items});
    }
    Int(count);
    Int(count);  // _version: one per Add
  }

  void WriteArrayHeader(const ClassShape* element, std::int32_t id, std::int32_t length) {
    EnsureLibrary();
    Byte(kBinaryArray);
    Int(id);
    Byte(0);
    Int(1);
    Int(length);
    Byte(kTypeClass);
    Text(element->name);
    Int(libraryId_);
  }

  void WriteItems(const List& l, std::int32_t id) {
    const std::int32_t capacity = ListCapacity(l.items.size());
    WriteArrayHeader(l.element, id, capacity);
    std::int32_t nulls = 0;  // null items (of a class: a struct has none), then the room past the size
    for (const Value& item : l.items) {
      if (item.IsNull() && !l.element->valueType) {
        ++nulls;
        continue;
      }
      const Object* o = item.As<Object>();
      if (!o || o->shape != l.element) {
        Fail("an item of a List<" + l.element->name + "> is not a " + l.element->name);
        return;
      }
      Nulls(nulls);
      nulls = 0;
      if (l.element->valueType) {
        WriteObject(*o, InlineId());
      } else {
        ReferenceSlot(item);
      }
    }
    Nulls(nulls + capacity - static_cast<std::int32_t>(l.items.size()));
  }

  void WriteObject(const Object& o, std::int32_t id) {
    const ClassShape& shape = *o.shape;
    if (o.fields.size() != shape.fields.size()) {
      Fail("an object of '" + shape.name + "' has " + std::to_string(o.fields.size()) + " fields, not " +
           std::to_string(shape.fields.size()));
      return;
    }
    EnsureLibrary();
    if (std::int32_t* meta = FindMeta(MetaKind::Class, &shape)) {
      Byte(kClassWithId);
      Int(id);
      Int(*meta);
    } else {
      metas_.push_back({MetaKind::Class, &shape, id});
      Byte(kClassWithMembersAndTypes);
      Int(id);
      Text(shape.name);
      Int(static_cast<std::int32_t>(shape.fields.size()));
      for (const Field& f : shape.fields) Text(f.name);
      for (const Field& f : shape.fields) Byte(TypeCode(f.type.kind));
      for (const Field& f : shape.fields) TypeInfo(f.type);
      Int(libraryId_);
    }
    for (std::size_t i = 0; i < shape.fields.size() && error_.empty(); ++i) {
      WriteField(shape.fields[i], o.fields[i]);
    }
  }

  static std::uint8_t TypeCode(FieldKind kind) {
    switch (kind) {
      case FieldKind::Bool:
      case FieldKind::Int32:
      case FieldKind::Float:
        return kTypePrimitive;
      case FieldKind::String:
        return kTypeString;
      case FieldKind::Object:
        return kTypeObject;
      case FieldKind::Class:
        return kTypeClass;
      case FieldKind::List:
      case FieldKind::Dictionary:
        return kTypeSystemClass;
    }
    return kTypeObject;
  }

  void TypeInfo(const FieldType& type) {
    switch (type.kind) {
      case FieldKind::Bool:
        Byte(kBoolean);
        break;
      case FieldKind::Int32:
        Byte(kInt32);
        break;
      case FieldKind::Float:
        Byte(kSingle);
        break;
      case FieldKind::String:
      case FieldKind::Object:
        break;
      case FieldKind::Class:
        Text(type.shape->name);
        Int(libraryId_);
        break;
      case FieldKind::List:
        ListText(type.shape->name);
        break;
      case FieldKind::Dictionary:
        Text(kDictionaryName);
        break;
    }
  }

  void WriteField(const Field& field, const Value& v) {
    const auto wrong = [&] { Fail("field '" + field.name + "' holds a value of another kind"); };
    switch (field.type.kind) {
      case FieldKind::Bool:
        if (const bool* b = v.As<bool>())
          Byte(*b ? 1 : 0);
        else
          wrong();
        break;
      case FieldKind::Int32:
        if (const std::int32_t* i = v.As<std::int32_t>())
          Int(*i);
        else
          wrong();
        break;
      case FieldKind::Float:
        if (const float* f = v.As<float>())
          Float(*f);
        else
          wrong();
        break;
      case FieldKind::String:
        if (v.IsNull())
          Byte(kObjectNull);
        else if (const std::string* s = v.As<std::string>())
          StringSlot(*s);
        else
          wrong();
        break;
      case FieldKind::Object:
        ObjectSlot(v);
        break;
      case FieldKind::Class: {
        const Object* o = v.As<Object>();
        if (!o && v.IsNull() && !field.type.shape->valueType) {
          Byte(kObjectNull);
        } else if (!o || o->shape != field.type.shape) {
          wrong();
        } else if (o->shape->valueType) {
          WriteObject(*o, InlineId());
        } else {
          ReferenceSlot(v);
        }
        break;
      }
      case FieldKind::List: {
        const List* l = v.As<List>();
        if (v.IsNull() || (l && l->element == field.type.shape))
          ReferenceSlot(v);
        else
          wrong();
        break;
      }
      case FieldKind::Dictionary:
        if (v.IsNull() || v.As<Dictionary>())
          ReferenceSlot(v);
        else
          wrong();
        break;
    }
  }

  const Schema& schema_;
  std::vector<std::uint8_t>& out_;
  std::int32_t counter_ = 0;
  std::int32_t libraryId_ = 0;
  const void* last_ = nullptr;
  std::int32_t lastId_ = 0;
  std::vector<std::pair<const void*, std::int32_t>>& shared_;
  std::vector<MetaKey>& metas_;
  StringIds& strings_;
  std::vector<Queued>& queue_;
  std::size_t next_ = 0;
  std::string error_;
};

}  // namespace

Encoder::Encoder() : scratch_(std::make_unique<Scratch>()) {}
Encoder::~Encoder() = default;
Encoder::Encoder(Encoder&&) noexcept = default;
Encoder& Encoder::operator=(Encoder&&) noexcept = default;

EncodeStatus Encoder::Encode(const Value& root, const Schema& schema, std::vector<std::uint8_t>& out) {
  Writer writer(schema, out, *scratch_);
  return writer.Run(root);
}

void Encoder::Reserve(const Schema& schema, std::size_t bytes) {
  const std::size_t classes = schema.classes.size();
  // Metadata: a list and a class record per class, and the dictionary (empty or not), pair and comparer.
  scratch_->metas.reserve(2 * classes + 4);
  scratch_->shared.reserve(classes + 1);  // the comparer and one empty item array per class
  // Every queued value writes a record of at least 9 bytes (kind, id and a metadata id or more).
  scratch_->queue.reserve(bytes / 9 + 1);
}

EncodeStatus Encode(const Value& root, const Schema& schema, std::vector<std::uint8_t>& out) {
  Encoder encoder;
  return encoder.Encode(root, schema, out);
}

}  // namespace vl::nrbf
