#include "engine/physics/pair_cache.h"

#include <algorithm>
#include <utility>

namespace vl::physics_detail {

namespace {
// Room for the partners of a piece in a heap (a dozen or so), so that lists handed from one proxy to the
// next rarely grow in a step.
constexpr size_t kListCapacity = 32;

btCollisionObject* ObjectOf(const btBroadphaseProxy* proxy) {
  return static_cast<btCollisionObject*>(proxy->m_clientObject);
}
}  // namespace

std::vector<IndexedPairCache::Entry>* IndexedPairCache::PartnersOf(const btBroadphaseProxy* proxy) {
  const int index = ObjectOf(proxy)->getUserIndex3();
  return index >= 0 && index < static_cast<int>(lists_.size()) ? &lists_[index] : nullptr;
}

int IndexedPairCache::PartnerCount(const btBroadphaseProxy* proxy) const {
  const auto* partners = const_cast<IndexedPairCache*>(this)->PartnersOf(proxy);
  return partners ? static_cast<int>(partners->size()) : 0;
}

int IndexedPairCache::ListOf(btBroadphaseProxy* proxy) {
  btCollisionObject* object = ObjectOf(proxy);
  if (object->getUserIndex3() < 0) {
    int index;
    if (!freeLists_.empty()) {
      index = freeLists_.back();
      freeLists_.pop_back();
    } else {
      index = static_cast<int>(lists_.size());
      lists_.emplace_back().reserve(kListCapacity);
    }
    object->setUserIndex3(index);
  }
  return object->getUserIndex3();
}

void IndexedPairCache::Reserve(int lists, int hubs, int hubPartners) {
  const size_t hubRoom = static_cast<size_t>(std::max(hubPartners, 0));
  int roomy = 0;
  for (const std::vector<Entry>& list : lists_)
    if (list.capacity() >= hubRoom) ++roomy;
  // Lists are taken from the back: hubs wait at the front, for a full list to trade into.
  for (; roomy < hubs; ++roomy) {
    freeLists_.insert(freeLists_.begin(), static_cast<int>(lists_.size()));
    lists_.emplace_back().reserve(hubRoom);
  }
  // A middle tier for pieces deep in a heap, so they need not take a hub's list.
  const size_t midRoom = kListCapacity * 4;
  int mid = 0;
  for (const std::vector<Entry>& list : lists_)
    if (list.capacity() >= midRoom && list.capacity() < hubRoom) ++mid;
  for (; mid < lists / 8; ++mid) {
    freeLists_.insert(freeLists_.begin(), static_cast<int>(lists_.size()));
    lists_.emplace_back().reserve(midRoom);
  }
  while (static_cast<int>(freeLists_.size()) < lists) {
    freeLists_.push_back(static_cast<int>(lists_.size()));
    lists_.emplace_back().reserve(kListCapacity);
  }
  if (scratch_.capacity() < hubRoom) scratch_.reserve(hubRoom);
}

// A full list first trades storage with the smallest free list that is larger: the entries keep their
// positions, so the mirrors stay right, and the roomiest lists stay for the busiest proxies.
void IndexedPairCache::Append(int list, Entry entry) {
  std::vector<Entry>& entries = lists_[list];
  if (entries.size() == entries.capacity()) {
    int best = -1;
    for (int free : freeLists_)
      if (lists_[free].capacity() > entries.capacity() &&
          (best < 0 || lists_[free].capacity() < lists_[best].capacity()))
        best = free;
    if (best >= 0) {
      std::vector<Entry>& spare = lists_[best];
      spare.assign(entries.begin(), entries.end());
      entries.swap(spare);
      spare.clear();
    }
  }
  entries.push_back(entry);
}

void IndexedPairCache::Link(btBroadphaseProxy* a, btBroadphaseProxy* b) {
  const int la = ListOf(a), lb = ListOf(b);
  const int ia = static_cast<int>(lists_[la].size()), ib = static_cast<int>(lists_[lb].size());
  Append(la, {b, ib});
  Append(lb, {a, ia});
}

// Removes entry `entry` of `owner`'s list by moving the last entry into its place (and telling that entry's
// mirror where it went). An emptied list stays with its proxy: pairs of a heap come and go every step.
void IndexedPairCache::EraseAt(btBroadphaseProxy* owner, int entry) {
  std::vector<Entry>& list = lists_[ObjectOf(owner)->getUserIndex3()];
  const int last = static_cast<int>(list.size()) - 1;
  if (entry != last) {
    list[entry] = list[last];
    lists_[ObjectOf(list[entry].partner)->getUserIndex3()][list[entry].mirror].mirror = entry;
  }
  list.pop_back();
}

void IndexedPairCache::Unlink(btBroadphaseProxy* a, btBroadphaseProxy* b) {
  std::vector<Entry>* pa = PartnersOf(a);
  std::vector<Entry>* pb = PartnersOf(b);
  if (!pa || !pb) return;
  if (pa->size() > pb->size()) {
    std::swap(a, b);
    std::swap(pa, pb);
  }
  for (int i = 0; i < static_cast<int>(pa->size()); ++i) {
    if ((*pa)[i].partner != b) continue;
    const int mirror = (*pa)[i].mirror;
    EraseAt(a, i);  // never moves b's entries, so `mirror` still names ours
    EraseAt(b, mirror);
    return;
  }
}

btBroadphasePair* IndexedPairCache::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
  const int before = getNumOverlappingPairs();
  btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
  if (pair && getNumOverlappingPairs() > before) Link(a, b);
  return pair;
}

void* IndexedPairCache::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b,
                                              btDispatcher* dispatcher) {
  const int before = getNumOverlappingPairs();
  void* info = btHashedOverlappingPairCache::removeOverlappingPair(a, b, dispatcher);
  if (getNumOverlappingPairs() < before) Unlink(a, b);
  return info;
}

void IndexedPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                             btDispatcher* dispatcher) {
  const std::vector<Entry>* partners = PartnersOf(proxy);
  if (!partners) return;
  // Copied first: each removal edits the list (and frees it after the last one).
  scratch_.clear();
  for (const Entry& e : *partners) scratch_.push_back(e.partner);
  for (btBroadphaseProxy* other : scratch_) removeOverlappingPair(proxy, other, dispatcher);
  // The proxy is leaving the broadphase: its list goes back to the pool.
  freeLists_.push_back(ObjectOf(proxy)->getUserIndex3());
  ObjectOf(proxy)->setUserIndex3(-1);
}

void IndexedPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  const std::vector<Entry>* partners = PartnersOf(proxy);
  if (!partners) return;
  for (const Entry& e : *partners)
    if (btBroadphasePair* pair = findPair(proxy, e.partner)) cleanOverlappingPair(*pair, dispatcher);
}

}  // namespace vl::physics_detail
