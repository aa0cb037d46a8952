/*
 * Turns small object graphs into NRBF bytes and back, and checks that the result equals the graph,
 * that a reused encoder or decoder behaves as a fresh one does, and that damaged input is refused
 * with an error text. Graphs come from a few builders that all point at one shared set of shapes,
 * and pass through a checked encode before they are decoded. Input that the encoder would not
 * write is put together record by record with a small stream builder. That builder checks nothing,
 * so each caller must keep ids, counts and record order consistent except for the one thing under
 * test.
 */
#include "engine/nrbf/codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

#include "engine/core/alloc_counter.h"
#include "engine/nrbf/detail/format.h"

namespace vl::nrbf {
namespace {

using namespace detail;

// A small schema with one of each field kind.
struct TestShapes {
  // The `true` marks this class as a struct, held by value: a null in a slot of this shape must be
  // refused by the encoder, while a null in a slot of the `Leaf` shape is accepted.
  ClassShape vec{"Vec", true, {{"x", {FieldKind::Float}}, {"y", {FieldKind::Float}}}};
  ClassShape leaf{"Leaf", false, {{"on", {FieldKind::Bool}}}};
  // Tests reach into a node by field position, so the order here matters: 1 is `count`, 4 is `at`,
  // 5 is `leaf`, 7 is `extra`. Inserting a field anywhere but at the end shifts those indices, and
  // the builder of nodes must list its values in this same order.
  ClassShape node{"Node",
                  false,
                  {{"flag", {FieldKind::Bool}},
                   {"count", {FieldKind::Int32}},
                   {"ratio", {FieldKind::Float}},
                   {"label", {FieldKind::String}},
                   {"at", {FieldKind::Class, &vec}},
                   {"leaf", {FieldKind::Class, &leaf}},
                   {"leaves", {FieldKind::List, &leaf}},
                   {"extra", {FieldKind::Object}},
                   {"map", {FieldKind::Dictionary}}}};
  // Holds pointers to the shapes in this same object, as `node` does for its field shapes. A copy
  // of the struct would still point into the one it was copied from.
  Schema schema{"Test, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null", {&vec, &leaf, &node}};
};
// One static instance, because the values built below keep the addresses of its shapes. It lives
// until the program ends, so no graph can outlast the shapes it names.
const TestShapes& T() {
  static const TestShapes shapes;
  return shapes;
}

Value Leaf(bool on) { return Value(Object{&T().leaf, {on}}); }
// Every third item is on, starting with the first: five items give on, off, off, on, off. The mix
// lets a comparison notice items that were shifted or lost. Zero gives a list without items that
// still knows its item shape.
Value Leaves(int n) {
  List l{&T().leaf, {}};
  for (int i = 0; i < n; ++i) l.items.push_back(Leaf(i % 3 == 0));
  return Value(std::move(l));
}
// The argument drives several fields at once, so nodes of different counts differ in number, text
// and list length. Node(3) has ratio 0.75, label "node 3", three leaves and a map with n = 3. The
// object slot stays null; tests that want something there set it afterwards.
Value Node(int count) {
  Dictionary inner;
  inner.Set("n", count);
  return Value(Object{&T().node,
                      {true, count, 0.25f * count, std::string("node ") + std::to_string(count),
                       Value(Object{&T().vec, {1.5f, -2.0f}}), Leaf(false), Leaves(count), Value(),
                       Value(std::move(inner))}});
}
// The entries of an initializer list are const, so each value is copied into the map; a caller may
// use the same value under two keys.
Value Root(std::initializer_list<std::pair<const char*, Value>> entries) {
  Dictionary d;
  for (const auto& [k, v] : entries) d.Set(k, v);
  return Value(std::move(d));
}

// EXPECT and not ASSERT, since ASSERT needs a function returning void. After a failed encode the
// test is marked as failed, but the caller goes on with whatever is in `out`.
std::vector<std::uint8_t> Bytes(const Value& v) {
  std::vector<std::uint8_t> out;
  const EncodeStatus status = Encode(v, T().schema, out);
  EXPECT_TRUE(status.ok()) << status.error;
  return out;
}

struct RoundTrip {
  const char* name;
  Value graph;
};

TEST(NrbfCodec, EveryKindOfValueComesBackAsItWent) {
  const RoundTrip cases[] = {
      {"empty root", Root({})},
      {"boxed primitives and strings in object slots", Root({{"i", std::int32_t{-7}},
                                                             {"b", true},
                                                             {"f", -0.0f},
                                                             {"s", std::string("h\xc3\xa9llo")},
                                                             {"null", Value()}})},
      {"nested maps, one empty",
       Root({{"a", Root({{"b", Root({})}})}, {"c", Root({{"d", std::int32_t{1}}})}})},
      {"class with every field kind", Root({{"n", Node(3)}})},
      {"lists of every growth step and one past 256 nulls",
       Root({{"0", Leaves(0)}, {"1", Leaves(1)}, {"4", Leaves(4)}, {"5", Leaves(5)}, {"300", Leaves(300)}})},
      {"several empty lists share one array",
       Root({{"a", Leaves(0)}, {"b", Leaves(0)}, {"c", Leaves(2)}, {"d", Leaves(0)}})},
      {"a null class field", Root({{"n",
                                    [] {
                                      // Field 5 is `leaf`, a class that is not a struct, so null
                                      // is a legal value for it.
                                      Value n = Node(1);
                                      n.As<Object>()->fields[5] = Value();
                                      return n;
                                    }()}})},
      {"a list as the root", Leaves(6)},
      {"forty entries grow the buckets",
       [] {
         // Forty keys lie beyond the step at 38 entries, where the hash size goes from 37 to 89.
         // The node counts run 0, 1, 2, 3 over and over, so empty lists keep turning up between
         // filled ones.
         Dictionary d;
         for (int i = 0; i < 40; ++i) d.Set("k" + std::to_string(i), Node(i % 4));
         return Value(std::move(d));
       }()},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.name);
    // The comparison is between graphs, not bytes: this test does not pin down the layout of the
    // stream, only that nothing is lost on the way.
    const std::vector<std::uint8_t> bytes = Bytes(c.graph);
    const DecodeResult decoded = Decode(bytes, T().schema);
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    EXPECT_TRUE(decoded.value == c.graph);
  }
}

TEST(NrbfCodec, EncodeRefusesGraphsThatDoNotFitTheirShapes) {
  // Has no fields, so its objects match it trivially; what makes it unfit is that the schema does
  // not list it.
  ClassShape stranger{"Stranger", false, {}};
  // No value for a shape of one field; the next one has the right number but an int where a bool
  // belongs.
  Value wrongCount(Object{&T().leaf, {}});
  Value wrongKind(Object{&T().leaf, {std::int32_t{1}}});
  Value unknown(Object{&stranger, {}});
  Value nullStruct = Node(1);
  // Field 4 is `at`, whose shape is a struct and so has no null.
  nullStruct.As<Object>()->fields[4] = Value();
  for (const Value* v : {&wrongCount, &wrongKind, &unknown, &nullStruct}) {
    std::vector<std::uint8_t> out;
    // Each bad value sits one level down in a sound root, so the refusal has to come from checking
    // the contents and not from the root itself.
    EXPECT_FALSE(Encode(Root({{"x", *v}}), T().schema, out).ok());
  }
  // A map and a list are both accepted as roots elsewhere in these tests; a bare int is not.
  std::vector<std::uint8_t> out;
  EXPECT_FALSE(Encode(Value(std::int32_t{1}), T().schema, out).ok()) << "a primitive is no root";
}

TEST(NrbfCodec, DictionaryAndListInternalsFollowTheDotNetGrowth) {
  // Each size is tried at its edges. Three entries still fit in 3 and the fourth moves on to 7:
  // twice the old size, then up to the next prime the .NET table holds. In the same way 7 leads to
  // 17, 17 to 37, 37 to 89 and 89 to 197.
  const std::pair<std::size_t, std::int32_t> buckets[] = {{0, 0},  {1, 3},   {3, 3},   {4, 7},   {7, 7},
                                                          {8, 17}, {18, 37}, {38, 89}, {90, 197}};
  for (const auto& [count, size] : buckets) EXPECT_EQ(DictionaryHashSize(count), size) << count;
  // An empty list has no room at all, the first item brings 4 slots, and each overflow doubles
  // them: the fifth item gives 8, the ninth 16. The unused slots matter because the stream carries
  // the whole backing array, nulls included.
  const std::pair<std::size_t, std::int32_t> capacities[] = {{0, 0}, {1, 4},  {4, 4},
                                                             {5, 8}, {9, 16}, {2000, 2048}};
  for (const auto& [count, capacity] : capacities) EXPECT_EQ(ListCapacity(count), capacity) << count;
}

// Many strings, repeated: the reused encoder's string table must grow and must forget the last stream's ids.
Value ManyStrings(int n, const char* prefix) {
  Dictionary d;
  for (int i = 0; i < n; ++i) {
    Dictionary inner;
    // i % 7 is never greater than i, so every inner key is also an outer key. A call with n = 80
    // therefore uses 160 keys but only 80 different texts, and the repeats must be written as
    // references to the first.
    inner.Set(std::string(prefix) + std::to_string(i % 7), Leaf(i % 2 == 0));
    d.Set(std::string(prefix) + std::to_string(i), Value(std::move(inner)));
  }
  return Value(std::move(d));
}

TEST(NrbfEncoder, AReusedEncoderWritesWhatAFreshOneWrites) {
  Value broken = Node(1);
  broken.As<Object>()->fields[1] = Value(true);  // a bool where an int belongs: fails half-way
  // The order is part of the test. The graph that fails comes right before one whose keys were
  // already seen in the first graph, so an id kept from either earlier run would show up as a
  // reference to a string this stream does not hold.
  const Value graphs[] = {
      ManyStrings(80, "key-"),
      Root({{"n", Node(3)}}),
      Root({{"x", broken}}),
      ManyStrings(5, "key-"),
      Root({{"key-1", Leaves(9)}, {"l", Leaves(0)}}),
      ManyStrings(200, "other-"),
      Leaves(2),
      Root({}),
  };
  Encoder encoder;
  // Shared by all the calls and never cleared here: the encoder has to replace what the last
  // graph, or a failed attempt, left in it.
  std::vector<std::uint8_t> out;
  // The second round meets the first graph again with tables already grown by the largest one.
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < std::size(graphs); ++i) {
      std::vector<std::uint8_t> fresh;
      const bool freshOk = Encode(graphs[i], T().schema, fresh).ok();
      EXPECT_EQ(encoder.Encode(graphs[i], T().schema, out).ok(), freshOk) << "graph " << i;
      // After a refusal only the status is compared; the bytes left behind are not part of the
      // promise.
      if (freshOk) {
        EXPECT_EQ(out, fresh) << "graph " << i << ", round " << round;
      }
    }
  }
}

TEST(NrbfEncoder, EncodingAGraphOfAKnownSizeAgainAllocatesNothing) {
  if (!AllocationCountingAvailable()) GTEST_SKIP() << "built without allocation counting";
  const Value graph = Root({{"many", ManyStrings(100, "k")}, {"n", Node(40)}, {"l", Leaves(300)}});
  Encoder encoder;
  std::vector<std::uint8_t> first, second;
  // The first run lets the encoder's own tables grow to what this graph needs. Only the second run
  // is measured.
  ASSERT_TRUE(encoder.Encode(graph, T().schema, first).ok());
  // Both runs write the same number of bytes, so this room is enough and growth of the output
  // vector cannot be counted against the encoder.
  second.reserve(first.size());
  const std::uint64_t before = ThreadAllocationCount();
  // The result is only stored here and checked after the counter is read, so nothing the test
  // macros allocate falls inside the measured span.
  const bool ok = encoder.Encode(graph, T().schema, second).ok();
  const std::uint64_t allocations = ThreadAllocationCount() - before;
  ASSERT_TRUE(ok);
  EXPECT_EQ(allocations, 0u);
  EXPECT_EQ(second, first);
}

// Each stream decoded over the tree the one before left: values change kind at the same place (a class, a
// list, a string, a number, null), lists and maps grow and shrink, the root changes kind, a damaged stream
// comes between.
TEST(NrbfDecoder, AKeptDecoderReadsWhatAFreshOneReads) {
  Value bigger = Node(6);
  bigger.As<Object>()->fields[7] = Leaves(3);  // the object slot holds a list, then (Node(2)) null
  const std::vector<std::uint8_t> truncated = [] {
    std::vector<std::uint8_t> b = Bytes(Root({{"n", Node(2)}}));
    // Half of a sound stream: decoding starts normally and then runs out of bytes.
    b.resize(b.size() / 2);
    return b;
  }();
  const std::vector<std::uint8_t> streams[] = {
      Bytes(Root({{"x", Node(3)}, {"l", Leaves(300)}})),
      Bytes(Root({{"x", Leaves(2)}, {"l", Leaves(4)}})),
      Bytes(Root({{"x", std::string("a string now, longer than any small-string buffer")}, {"l", Root({})}})),
      Bytes(Root({{"x", std::int32_t{7}}, {"l", Value()}, {"more", bigger}})),
      truncated,
      Bytes(Root({{"x", Node(2)}})),
      Bytes(Leaves(5)),
      Bytes(ManyStrings(40, "key-")),
      Bytes(Root({{"key-1", Root({{"key-1", Leaves(1)}})}})),
      Bytes(Root({})),
  };
  Decoder decoder;
  // Lives across all the streams on purpose. The decoder gets it as the place for its result, so
  // each call starts from the tree the one before left there.
  DecodeResult kept;
  // In the second round the first stream is read over the empty map that ended the first round,
  // with a decoder that has already seen every stream.
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < std::size(streams); ++i) {
      SCOPED_TRACE("stream " + std::to_string(i) + ", round " + std::to_string(round));
      const DecodeResult fresh = Decode(streams[i], T().schema);
      decoder.Decode(streams[i], T().schema, kept);
      // The text of the error is compared too, so a message may not depend on what was decoded
      // earlier.
      EXPECT_EQ(kept.error, fresh.error);
      EXPECT_TRUE(kept.value == fresh.value);
    }
  }
}

// ---- damaged input

TEST(NrbfDecode, EveryTruncationIsAnError) {
  const std::vector<std::uint8_t> bytes = Bytes(Root({{"n", Node(2)}, {"m", Node(5)}}));
  // Runs from the empty prefix to the one that lacks just the last byte. That last one holds all
  // the records but no end mark, and must still fail.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    const DecodeResult r = Decode(std::span(bytes.data(), n), T().schema);
    EXPECT_FALSE(r.ok()) << "prefix of " << n << " bytes";
    // A failed decode hands back no partial tree, however much of it had been read.
    EXPECT_TRUE(r.value.IsNull());
  }
}

TEST(NrbfDecode, FlippedBitsNeverCrashAndWhatDecodesStillEncodes) {
  const std::vector<std::uint8_t> good = Bytes(Root({{"n", Node(2)}, {"l", Leaves(3)}}));
  int rejected = 0;
  for (std::size_t i = 0; i < good.size(); ++i) {
    // The lowest bit, the highest bit and all eight. Since no mask is zero, each one really
    // changes the byte.
    for (std::uint8_t mask : {0x01, 0x80, 0xFF}) {
      std::vector<std::uint8_t> bad = good;
      bad[i] ^= mask;
      const DecodeResult r = Decode(bad, T().schema);
      if (!r.ok()) {
        ++rejected;
        EXPECT_FALSE(r.error.empty());
        continue;
      }
      // A flip may leave a stream that is still valid, for instance with another number in an int
      // field, so success is allowed. What was accepted must then fit the schema well enough to be
      // encoded again.
      std::vector<std::uint8_t> again;
      EXPECT_TRUE(Encode(r.value, T().schema, again).ok()) << "byte " << i;
    }
  }
  // Guards the loop against passing with a decoder that accepts everything.
  EXPECT_GT(rejected, 0);
}

// Hand-made streams.
class Stream {
 public:
  // The header takes 17 bytes: its kind, root id 1, header id -1, then version 1 and 0. Every
  // hand-made stream thus has to give its top object the id 1.
  Stream() { U8(kHeader).I32(1).I32(-1).I32(1).I32(0); }
  Stream& U8(std::uint8_t b) {
    bytes.push_back(b);
    return *this;
  }
  // Copies the bytes in the host's order; the format is little-endian, so this relies on a
  // little-endian machine.
  Stream& I32(std::int32_t v) {
    std::uint8_t raw[4];
    std::memcpy(raw, &v, 4);
    bytes.insert(bytes.end(), raw, raw + 4);
    return *this;
  }
  Stream& Text(std::string_view s) {
    // The length goes out seven bits at a time, lowest first, with the high bit set while more
    // follow: 300 becomes 0xAC 0x02. The test for the end comes after the write, so an empty text
    // still gets its one zero byte.
    for (std::size_t n = s.size();; n >>= 7) {
      U8((n & 0x7F) | (n > 0x7F ? 0x80 : 0));
      if (n <= 0x7F) break;
    }
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  // A full Dictionary record with its comparer reference and pair array reference.
  Stream& Dict(std::int32_t id, std::int32_t comparer, std::int32_t pairs, std::int32_t count) {
    // Names first, then one type byte for each of the four members, then the extra type
    // information in the same order, and only then the values. `count` goes in as Version, while
    // HashSize is 3 whatever the count is. Comparer and pairs are references to records the caller
    // adds later under those ids.
    U8(kSystemClassWithMembersAndTypes).I32(id).Text(kDictionaryName).I32(4);
    Text("Version").Text("Comparer").Text("HashSize").Text("KeyValuePairs");
    U8(0).U8(3).U8(0).U8(3).U8(kInt32).Text(kComparerName).U8(kInt32).Text(kPairArrayName);
    return I32(count).U8(kMemberReference).I32(comparer).I32(3).U8(kMemberReference).I32(pairs);
  }
  Stream& Comparer(std::int32_t id) {
    return U8(kSystemClassWithMembersAndTypes).I32(id).Text(kComparerName).I32(0);
  }
  Stream& Pairs(std::int32_t id, std::int32_t count) {
    // Writes only the head of the array. The caller must follow it with `count` items, or with
    // null records that cover them.
    return U8(kBinaryArray).I32(id).U8(0).I32(1).I32(count).U8(kTypeSystemClass).Text(kPairName);
  }
  // A pair with its full metadata (first) or pointing back at metadata meta.
  Stream& Pair(std::int32_t id, std::int32_t meta, std::int32_t keyId, std::string_view key) {
    // 0 stands for "no earlier metadata" here, so it cannot be used as a metadata id. Either way
    // the record stops after the key: the caller has to write the value next, or the following
    // record is taken for it.
    if (meta == 0) {
      U8(kSystemClassWithMembersAndTypes)
          .I32(id)
          .Text(kPairName)
          .I32(2)
          .Text("key")
          .Text("value")
          .U8(1)
          .U8(2);
    } else {
      U8(kClassWithId).I32(id).I32(meta);
    }
    return U8(kBinaryObjectString).I32(keyId).Text(key);
  }
  // The target may come later in the stream; the dictionaries here already refer to comparers and
  // pair arrays that follow them.
  Stream& Ref(std::int32_t id) { return U8(kMemberReference).I32(id); }
  Stream& End() { return U8(kMessageEnd); }
  std::vector<std::uint8_t> bytes;
};

// {"a": <value>} up to the value slot of the only pair.
Stream OnePair() { return std::move(Stream().Dict(1, 2, 3, 1).Comparer(2).Pairs(3, 1).Pair(-4, 0, 5, "a")); }

struct Hostile {
  const char* name;
  std::vector<std::uint8_t> bytes;
  const char* error;  // a part of the expected message
};

TEST(NrbfDecode, HostileStreamsAreRefusedWithAReason) {
  // The case that expects "byte 24" counts from the start of the stream: 17 bytes of header, then
  // 7 for the library record (kind, four of id, and the one-letter name with its length). A change
  // to the header or to that name moves the number.
  const Hostile cases[] = {
      {"empty", {}, "no header"},
      {"not a header", {0x42, 0, 0, 0}, "no header"},
      {"wrong version",
       [] {
         Stream s;
         // Byte 0 is the record kind, 1 to 4 the root id and 5 to 8 the header id, so byte 9 is
         // the low byte of the major version, which goes from 1 to 2.
         s.bytes[9] = 2;
         return s.bytes;
       }(),
       "version"},
      {"unsupported record kinds", Stream().U8(0x02).bytes, "record kind 0x02"},
      {"method call record", Stream().U8(0x15).bytes, "record kind 0x15"},
      {"a string claiming 4 GiB",
       Stream().U8(kBinaryObjectString).I32(1).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x0F).bytes,
       "longer than allowed"},
      {"an array claiming two billion items",
       Stream()
           .U8(kBinaryArray)
           .I32(1)
           .U8(0)
           .I32(1)
           .I32(0x7FFFFFFF)
           .U8(kTypeSystemClass)
           .Text(kPairName)
           .bytes,
       "array of length"},
      {"an array with fewer items than declared", Stream().Pairs(1, 1000).End().bytes,
       "not allowed as a value"},
      {"a null run past the array's end",
       Stream().Dict(1, 2, 3, 0).Comparer(2).Pairs(3, 2).U8(kObjectNullMultiple256).U8(3).End().bytes,
       "overflows"},
      {"a member count in the millions",
       Stream().U8(kSystemClassWithMembersAndTypes).I32(1).Text("X").I32(5000000).bytes, "members"},
      {"an unknown .NET type",
       Stream().U8(kSystemClassWithMembersAndTypes).I32(1).Text("System.Data.DataSet").I32(0).End().bytes,
       "not one the game reads"},
      {"an unknown user class",
       Stream()
           .U8(kBinaryLibrary)
           .I32(9)
           .Text("Evil")
           .U8(kClassWithMembersAndTypes)
           .I32(1)
           .Text("Gadget")
           .I32(0)
           .I32(9)
           .End()
           .bytes,
       "not one the game reads"},
      {"a user class from an undeclared library",
       Stream()
           .U8(kClassWithMembersAndTypes)
           .I32(1)
           .Text("Leaf")
           .I32(1)
           .Text("on")
           .U8(0)
           .U8(kBoolean)
           .I32(9)
           .bytes,
       "not defined before"},
      {"a known class with a foreign member list",
       Stream()
           .U8(kBinaryLibrary)
           .I32(9)
           .Text("T")
           .U8(kClassWithMembersAndTypes)
           .I32(1)
           .Text("Leaf")
           .I32(1)
           .Text("on")
           .U8(0)
           .U8(kInt32)
           .I32(9)
           .I32(1)
           .End()
           .bytes,
       "not the expected one"},
      {"a boolean that is neither 0 nor 1",
       Stream()
           .U8(kBinaryLibrary)
           .I32(9)
           .Text("T")
           .U8(kClassWithMembersAndTypes)
           .I32(1)
           .Text("Leaf")
           .I32(1)
           .Text("on")
           .U8(0)
           .U8(kBoolean)
           .I32(9)
           .U8(7)
           .End()
           .bytes,
       "boolean"},
      {"metadata pointed at before it exists", Stream().U8(kClassWithId).I32(1).I32(77).bytes, "not known"},
      {"an id used twice", Stream().Comparer(2).Comparer(2).End().bytes, "used twice"},
      {"a reference to nothing", OnePair().Ref(99).End().bytes, "missing object 99"},
      {"a dictionary that contains itself", OnePair().Ref(1).End().bytes, "object 1: a cycle"},
      {"a missing root", Stream().Comparer(2).End().bytes, "root object 1 is missing"},
      {"bytes after the end", OnePair().U8(kObjectNull).End().U8(0).bytes, "follow the end"},
      {"a boxed primitive of no defined type", OnePair().U8(kMemberPrimitiveTyped).U8(4).I32(0).End().bytes,
       "primitive type 4 is not defined"},
      {"a char that is no character", OnePair().U8(kMemberPrimitiveTyped).U8(kChar).U8(0xF0).End().bytes,
       "a char is not one UTF-8 character"},
      {"a primitive array longer than the file",
       Stream().U8(kArraySinglePrimitive).I32(1).I32(1000).U8(kInt64).I32(0).End().bytes,
       "longer than the file"},
      {"an unknown class record names its kind and type",
       Stream()
           .U8(kBinaryLibrary)
           .I32(9)
           .Text("T")
           .U8(kClassWithMembersAndTypes)
           .I32(1)
           .Text("Gadget")
           .I32(0)
           .I32(9)
           .End()
           .bytes,
       "byte 24: record 0x05 (ClassWithMembersAndTypes) of type 'Gadget' is not one the game reads"},
      {"a comparer other than the default",
       Stream().U8(kSystemClassWithMembersAndTypes).I32(2).Text("System.OrdinalComparer").I32(0).End().bytes,
       "a comparer other than the default"},
      {"a duplicate key",
       Stream()
           .Dict(1, 2, 3, 2)
           .Comparer(2)
           .Pairs(3, 2)
           .Pair(-4, 0, 5, "a")
           .U8(kObjectNull)
           .Pair(-6, -4, 7, "a")
           .U8(kObjectNull)
           .End()
           .bytes,
       "appears twice"},
      {"a pair array where a comparer belongs", Stream().Dict(1, 3, 3, 0).Pairs(3, 0).End().bytes,
       "comparer"},
  };
  // A kept decoder refuses the same way over a tree it half refills before the refusal.
  const std::vector<std::uint8_t> good = Bytes(Root({{"a", Node(4)}, {"n", Node(2)}}));
  Decoder decoder;
  DecodeResult kept;
  for (const Hostile& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodeResult r = Decode(c.bytes, T().schema);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    // Repeated for each case, because a refusal leaves a null value: without it, only the first
    // case would be read over a filled tree.
    decoder.Decode(good, T().schema, kept);
    ASSERT_TRUE(kept.ok()) << kept.error;
    decoder.Decode(c.bytes, T().schema, kept);
    EXPECT_EQ(kept.error, r.error);
    EXPECT_TRUE(kept.value.IsNull());
  }
}

TEST(NrbfDecode, NestingIsBoundedBothInlineAndByReference) {
  // Maps inside maps, by reference: each level one more dictionary.
  Value deep = Root({});
  // Each turn wraps the map so far in a new one, so 40 turns give 41 maps nested in a line. That
  // fits a limit of 100 and breaks one of 32, and the same bytes serve for both.
  for (int i = 0; i < 40; ++i) deep = Root({{"x", deep}});
  const std::vector<std::uint8_t> bytes = Bytes(deep);
  DecodeLimits limits;
  limits.maxDepth = 100;
  EXPECT_TRUE(Decode(bytes, T().schema, limits).ok());
  limits.maxDepth = 32;
  const DecodeResult r = Decode(bytes, T().schema, limits);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error.find("deeper"), std::string::npos) << r.error;
}

// Maps that each hold the next one twice, `levels` deep: a standard writer shares the instance, so the file
// grows by one map a level while the graph doubles.
std::vector<std::uint8_t> DoublingMaps(int levels) {
  // The root must have id 1; the others start at 110 and lie 10 apart. Each map uses its id and
  // the five numbers after it for its array, pairs and keys, so the blocks do not overlap, and 90
  // stays free for the one comparer they all share.
  const auto map = [](int k) { return k == 0 ? 1 : 100 + 10 * k; };
  Stream s;
  s.Comparer(90);
  for (int k = 0; k < levels; ++k) {
    const int id = map(k), next = map(k + 1);
    s.Dict(id, 90, id + 1, 2).Pairs(id + 1, 2);
    // Both pairs refer to the same next map, which is written only in the next turn. The second
    // pair takes its layout from the first, so its metadata id must be the first pair's id, minus
    // sign included.
    s.Pair(-(id + 2), 0, id + 3, "a").Ref(next).Pair(-(id + 4), -(id + 2), id + 5, "b").Ref(next);
  }
  // The innermost map is empty and ends the chain; without it the last two references would have
  // no target.
  s.Dict(map(levels), 90, map(levels) + 1, 0).Pairs(map(levels) + 1, 0);
  return s.End().bytes;
}

TEST(NrbfDecode, ASharedObjectIsReadAtEachPlaceWithinABudget) {
  // Four maps are written, but read out at each place they make 1 + 2 + 4 + 8 = 15.
  const DecodeResult small = Decode(DoublingMaps(3), T().schema);
  ASSERT_TRUE(small.ok()) << small.error;
  Value leaf = Root({});
  // Built from the inside out, with the shared map copied under both keys, which is the tree the
  // decoder must give.
  for (int k = 0; k < 3; ++k) leaf = Root({{"a", leaf}, {"b", leaf}});
  EXPECT_TRUE(small.value == leaf);

  // 2^24 maps from a file of a few kilobytes: refused once the values built pass the budget.
  DecodeLimits limits;
  // 65,536 values, against more than 16 million maps at the innermost level alone, so decoding has
  // to stop long before the tree is complete.
  limits.maxValues = 1 << 16;
  const DecodeResult huge = Decode(DoublingMaps(24), T().schema, limits);
  ASSERT_FALSE(huge.ok());
  EXPECT_NE(huge.error.find("more values than allowed"), std::string::npos) << huge.error;
}

}  // namespace
}  // namespace vl::nrbf
