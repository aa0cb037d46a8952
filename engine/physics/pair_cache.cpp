#include "engine/physics/pair_cache.h"

#include <algorithm>

namespace vl::physics_detail {

namespace {
btCollisionObject* ObjectOf(const btBroadphaseProxy* proxy) {
  return static_cast<btCollisionObject*>(proxy->m_clientObject);
}
}  // namespace

std::vector<btBroadphaseProxy*>* IndexedPairCache::PartnersOf(const btBroadphaseProxy* proxy) {
  const int index = ObjectOf(proxy)->getUserIndex3();
  return index >= 0 && index < static_cast<int>(lists_.size()) ? &lists_[index] : nullptr;
}

int IndexedPairCache::PartnerCount(const btBroadphaseProxy* proxy) const {
  const auto* partners = const_cast<IndexedPairCache*>(this)->PartnersOf(proxy);
  return partners ? static_cast<int>(partners->size()) : 0;
}

void IndexedPairCache::Link(btBroadphaseProxy* from, btBroadphaseProxy* to) {
  btCollisionObject* object = ObjectOf(from);
  if (object->getUserIndex3() < 0) {
    int index;
    if (!freeLists_.empty()) {
      index = freeLists_.back();
      freeLists_.pop_back();
    } else {
      index = static_cast<int>(lists_.size());
      lists_.emplace_back();
    }
    object->setUserIndex3(index);
  }
  lists_[object->getUserIndex3()].push_back(to);
}

void IndexedPairCache::Unlink(btBroadphaseProxy* from, btBroadphaseProxy* to) {
  std::vector<btBroadphaseProxy*>* partners = PartnersOf(from);
  if (!partners) return;
  auto it = std::find(partners->begin(), partners->end(), to);
  if (it == partners->end()) return;
  *it = partners->back();
  partners->pop_back();
  if (partners->empty()) {
    freeLists_.push_back(ObjectOf(from)->getUserIndex3());
    ObjectOf(from)->setUserIndex3(-1);
  }
}

btBroadphasePair* IndexedPairCache::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
  const int before = getNumOverlappingPairs();
  btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
  if (pair && getNumOverlappingPairs() > before) {
    Link(a, b);
    Link(b, a);
  }
  return pair;
}

void* IndexedPairCache::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b,
                                              btDispatcher* dispatcher) {
  const int before = getNumOverlappingPairs();
  void* info = btHashedOverlappingPairCache::removeOverlappingPair(a, b, dispatcher);
  if (getNumOverlappingPairs() < before) {
    Unlink(a, b);
    Unlink(b, a);
  }
  return info;
}

void IndexedPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                             btDispatcher* dispatcher) {
  const std::vector<btBroadphaseProxy*>* partners = PartnersOf(proxy);
  if (!partners) return;
  // Copied first: each removal edits the list (and frees it after the last one).
  scratch_.assign(partners->begin(), partners->end());
  for (btBroadphaseProxy* other : scratch_) removeOverlappingPair(proxy, other, dispatcher);
}

void IndexedPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  const std::vector<btBroadphaseProxy*>* partners = PartnersOf(proxy);
  if (!partners) return;
  for (btBroadphaseProxy* other : *partners)
    if (btBroadphasePair* pair = findPair(proxy, other)) cleanOverlappingPair(*pair, dispatcher);
}

}  // namespace vl::physics_detail
