// The partner lists of the pair cache against the pairs Bullet really holds, through additions, moves and
// removals of overlapping objects.
#include "engine/physics/pair_cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/alloc_counter.h"
#include "engine/physics/bullet_memory.h"

namespace vl {
namespace {

using physics_detail::IndexedPairCache;

struct Broadphase {
  IndexedPairCache cache;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase{&cache};
  btSphereShape shape{0.5f};
  std::vector<std::unique_ptr<btCollisionObject>> objects;

  btCollisionObject& Add(btVector3 at, btCollisionShape* with = nullptr) {
    btCollisionShape& s = with ? *with : shape;
    auto& o = objects.emplace_back(std::make_unique<btCollisionObject>());
    o->setCollisionShape(&s);
    o->setUserIndex3(-1);
    o->getWorldTransform().setOrigin(at);
    btVector3 min, max;
    s.getAabb(o->getWorldTransform(), min, max);
    o->setBroadphaseHandle(broadphase.createProxy(min, max, s.getShapeType(), o.get(), 1, -1, &dispatcher));
    return *o;
  }
  void Move(btCollisionObject& o, btVector3 to) {
    o.getWorldTransform().setOrigin(to);
    btVector3 min, max;
    shape.getAabb(o.getWorldTransform(), min, max);
    broadphase.setAabb(o.getBroadphaseHandle(), min, max, &dispatcher);
  }
  void Remove(size_t i) {
    btBroadphaseProxy* proxy = objects[i]->getBroadphaseHandle();
    cache.cleanProxyFromPairs(proxy, &dispatcher);
    broadphase.destroyProxy(proxy, &dispatcher);
    objects[i]->setBroadphaseHandle(nullptr);
  }

  // Every live proxy's list has exactly its pairs, and no pair names a removed proxy.
  void ExpectListsMatchPairs(const char* when) {
    const int pairs = cache.getNumOverlappingPairs();
    const btBroadphasePair* array = cache.getOverlappingPairArrayPtr();
    int listed = 0;
    for (const auto& o : objects) {
      const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
      if (!proxy) continue;
      int held = 0;
      for (int i = 0; i < pairs; ++i) held += array[i].m_pProxy0 == proxy || array[i].m_pProxy1 == proxy;
      EXPECT_EQ(cache.PartnerCount(proxy), held) << when;
      listed += held;
    }
    EXPECT_EQ(listed, 2 * pairs) << when << ": a pair names a proxy that is gone";
  }
};

TEST(IndexedPairCache, PartnerListsFollowEveryAddMoveAndRemoval) {
  Broadphase b;
  // A 6 x 6 grid of touching spheres: every one overlaps its neighbours.
  for (int x = 0; x < 6; ++x)
    for (int z = 0; z < 6; ++z)
      b.Add(btVector3(static_cast<float>(x) * 0.9f, 0, static_cast<float>(z) * 0.9f));
  ASSERT_GT(b.cache.getNumOverlappingPairs(), 50);
  b.ExpectListsMatchPairs("after adding");

  for (size_t i = 0; i < b.objects.size(); i += 5) b.Move(*b.objects[i], btVector3(100.0f + i, 0, 0));
  b.broadphase.calculateOverlappingPairs(&b.dispatcher);  // the broadphase drops pairs that no longer overlap
  b.ExpectListsMatchPairs("after moving some away");

  for (size_t i = 0; i < b.objects.size(); i += 3) b.Remove(i);
  b.ExpectListsMatchPairs("after removing every third");

  // Lists of removed proxies go back to the pool and serve new objects.
  for (int i = 0; i < 12; ++i) b.Add(btVector3(static_cast<float>(i) * 0.3f, 0, 0));
  b.ExpectListsMatchPairs("after adding into freed lists");
  for (size_t i = 0; i < b.objects.size(); ++i)
    if (b.objects[i]->getBroadphaseHandle()) b.Remove(i);
  EXPECT_EQ(b.cache.getNumOverlappingPairs(), 0);
  for (const auto& o : b.objects) EXPECT_EQ(o->getUserIndex3(), -1) << "a list was left assigned";
}

// A ground that a crowd of pieces lands on: its list outgrows any ordinary one. With room reserved, the
// pairs come without a single allocation (the hub trades into reserved storage, the pieces take reserved
// lists); without, the same crowd allocates, so the measurement can tell the two apart.
TEST(IndexedPairCache, ReservedListsTakeACrowdOnAHubWithoutAllocating) {
  if (!AllocationCountingAvailable()) GTEST_SKIP() << "built without allocation counting";
  constexpr int kPieces = 150;
  for (const bool reserved : {true, false}) {
    SCOPED_TRACE(reserved ? "reserved" : "not reserved");
    Broadphase b;
    btBoxShape groundShape(btVector3(20, 0.5f, 20));
    b.objects.reserve(kPieces + 1);
    btCollisionObject& ground = b.Add(btVector3(0, 0, 0), &groundShape);
    // The pieces wait far away, apart, with no pairs: their proxies exist before the measurement.
    for (int i = 0; i < kPieces; ++i) b.Add(btVector3(static_cast<float>(i) * 2.0f, 500.0f, 0));
    // Bullet's own pair array and hash table grow as pairs arrive: blocks for them wait in the lists.
    for (size_t bytes = 32; bytes <= 16384; bytes *= 2) physics_detail::PrefillBulletBlocks(bytes, 8);
    if (reserved) b.cache.Reserve(kPieces + 1, 1, 256);

    const uint64_t before = AllocationCount();
    for (int i = 0; i < kPieces; ++i)  // onto the ground, 1.2 m apart: each touches the ground only
      b.Move(*b.objects[1 + i], btVector3(static_cast<float>(i % 12) * 1.2f - 7.0f, 0.8f,
                                          static_cast<float>(i / 12) * 1.2f - 7.0f));
    const uint64_t allocations = AllocationCount() - before;

    EXPECT_EQ(b.cache.PartnerCount(ground.getBroadphaseHandle()), kPieces);
    b.ExpectListsMatchPairs("after the crowd landed");
    if (reserved)
      EXPECT_EQ(allocations, 0u);
    else
      EXPECT_GT(allocations, 0u);
  }
}

}  // namespace
}  // namespace vl
