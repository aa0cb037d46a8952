#pragma once
// IndexedPairCache: Bullet's hashed pair cache plus, for every proxy, the list of its partners.
//
// Why: taking an object out of the world (a body rebuilt after a kind or shape change, a collider disabled)
// makes Bullet's cache walk every pair in the world twice, once to clean the pairs' algorithms and once to
// remove them. With a pile of 2,000 sand pieces that is ~40,000 pairs per removal, and pieces freeze and
// wake by the dozen each frame. With the partner lists a removal costs only the removed object's own pairs.
//
// The lists are kept in a pool indexed by the collision object's user index 3 (-1 until it first pairs); a
// list stays with its proxy until the proxy leaves the broadphase, so once the pool has grown, adding and
// removing pairs allocates nothing. Each entry knows where its mirror sits in the partner's list, so
// unlinking a piece from the ground (which has thousands of partners) searches only the piece's short list.
#include <btBulletCollisionCommon.h>

#include <vector>

namespace vl::physics_detail {

class IndexedPairCache final : public btHashedOverlappingPairCache {
 public:
  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
  void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher) override;
  void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

  // How many partners the proxy has in the lists (for tests: must equal the pairs Bullet holds for it).
  int PartnerCount(const btBroadphaseProxy* proxy) const;
  // Makes free lists until `lists` are free and `hubs` lists have room for `hubPartners`. A full list then
  // trades its storage for a larger free one instead of growing (a ground that many pieces land on), so once
  // reserved, pairs come and go without allocating. Asking again for the same adds nothing.
  void Reserve(int lists, int hubs, int hubPartners);

 private:
  struct Entry {
    btBroadphaseProxy* partner;
    int mirror;  // index of the entry naming us in the partner's list
  };
  std::vector<Entry>* PartnersOf(const btBroadphaseProxy* proxy);
  int ListOf(btBroadphaseProxy* proxy);  // assigns a list when the proxy has none
  void EraseAt(btBroadphaseProxy* owner, int entry);
  void Link(btBroadphaseProxy* a, btBroadphaseProxy* b);
  void Append(int list, Entry entry);
  void Unlink(btBroadphaseProxy* a, btBroadphaseProxy* b);

  std::vector<std::vector<Entry>> lists_;
  std::vector<int> freeLists_;
  std::vector<btBroadphaseProxy*> scratch_;  // partners of a proxy being removed
};

}  // namespace vl::physics_detail
