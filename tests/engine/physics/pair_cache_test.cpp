// The partner lists of the pair cache against the pairs Bullet really holds, through additions, moves and
// removals of overlapping objects.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/physics/pair_cache.h"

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

  btCollisionObject& Add(btVector3 at) {
    auto& o = objects.emplace_back(std::make_unique<btCollisionObject>());
    o->setCollisionShape(&shape);
    o->setUserIndex3(-1);
    o->getWorldTransform().setOrigin(at);
    btVector3 min, max;
    shape.getAabb(o->getWorldTransform(), min, max);
    o->setBroadphaseHandle(broadphase.createProxy(min, max, SPHERE_SHAPE_PROXYTYPE, o.get(), 1, -1, &dispatcher));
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
    for (int z = 0; z < 6; ++z) b.Add(btVector3(static_cast<float>(x) * 0.9f, 0, static_cast<float>(z) * 0.9f));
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

}  // namespace
}  // namespace vl
