// Contact tracking: after each step the dispatcher's manifolds are turned into the set of touching collider
// pairs, which is compared with the previous step's set to give enter / stay / exit lists.
//
// Why compare sets instead of following Bullet's manifolds: manifolds come and go when a body is rebuilt
// (removed and added back), while the colliders still touch; comparing what touches after each step makes
// the events independent of how Bullet keeps its pairs.
#include <algorithm>

#include "engine/physics/physics_world.h"
#include "engine/physics/world_impl.h"

namespace vl {

using physics_detail::Candidate;
using physics_detail::TrackedPair;

namespace {

glm::vec3 Glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// Orders candidates by kind, then pair, then manifold, so equal pairs are adjacent and their points keep the
// dispatcher's order.
bool CandidateLess(const Candidate& x, const Candidate& y) {
  if (x.trigger != y.trigger) return x.trigger < y.trigger;
  if (x.pair.idA != y.pair.idA) return x.pair.idA < y.pair.idA;
  if (x.pair.idB != y.pair.idB) return x.pair.idB < y.pair.idB;
  return x.seq < y.seq;
}

bool PairLess(const ContactPair& x, const ContactPair& y) {
  return x.idA != y.idA ? x.idA < y.idA : x.idB < y.idB;
}

}  // namespace

glm::vec3 PhysicsWorld::Impl::StepVelocity(uint32_t body) const {
  const physics_detail::BodySlot& b = bodies[body];
  if (b.weldedTo != physics_detail::BodySlot::kNoHolder) return StepVelocity(b.weldedTo);  // it rides along
  switch (b.type) {
    case BodyType::Dynamic:
      return b.stepStartVelocity;
    case BodyType::Kinematic:
      return Glm(b.rb->getLinearVelocity());  // from this step's move
    case BodyType::Static:
      break;
  }
  return glm::vec3(0.0f);
}

void PhysicsWorld::Impl::EndContactsOf(uint32_t collider, EndedContacts* out) {
  EndedContacts& sink = out ? *out : pendingExits;
  auto end = [&](std::vector<TrackedPair>& pairs, std::vector<ContactPair>& to) {
    auto keep = std::remove_if(pairs.begin(), pairs.end(), [&](const TrackedPair& p) {
      if (p.a != collider && p.b != collider) return false;
      ContactPair cp;
      cp.a = ColliderHandleOf(p.a);
      cp.b = ColliderHandleOf(p.b);
      cp.idA = p.idA;
      cp.idB = p.idB;
      cp.relativeVelocity = StepVelocity(colliders[p.a].body) - StepVelocity(colliders[p.b].body);
      to.push_back(cp);
      return true;
    });
    pairs.erase(keep, pairs.end());
  };
  end(triggerPairs, sink.triggers);
  end(solidPairs, sink.collisions);
}

void PhysicsWorld::Impl::GatherContacts() {
  candidates.clear();
  scratchPoints.clear();

  // The collider of a body's solid shape that a contact point belongs to.
  auto solidCollider = [&](int body, int childIndex) -> int {
    const physics_detail::BodySlot& b = bodies[body];
    if (b.compound) {
      if (childIndex < 0 || childIndex >= static_cast<int>(b.childCollider.size())) return -1;
      return static_cast<int>(b.childCollider[childIndex]);
    }
    return b.childCollider.size() == 1 ? static_cast<int>(b.childCollider[0]) : -1;
  };

  const int manifolds = dispatcher->getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
    const int count = manifold->getNumContacts();
    if (count == 0) continue;
    const btCollisionObject* o0 = manifold->getBody0();
    const btCollisionObject* o1 = manifold->getBody1();
    const int body0 = o0->getUserIndex(), body1 = o1->getUserIndex();
    const int trigger0 = o0->getUserIndex2(), trigger1 = o1->getUserIndex2();
    const bool trigger = trigger0 >= 0 || trigger1 >= 0;
    const BodyType type0 = bodies[body0].type, type1 = bodies[body1].type;
    if (trigger ? (type0 == BodyType::Static && type1 == BodyType::Static)
                : (type0 != BodyType::Dynamic && type1 != BodyType::Dynamic))
      continue;
    const float threshold = trigger ? 0.0f : physics_detail::kSolidTouchSlop;

    Candidate* current = nullptr;
    for (int i = 0; i < count; ++i) {
      const btManifoldPoint& p = manifold->getContactPoint(i);
      if (p.getDistance() > threshold) continue;
      const int c0 = trigger0 >= 0 ? trigger0 : solidCollider(body0, p.m_index0);
      const int c1 = trigger1 >= 0 ? trigger1 : solidCollider(body1, p.m_index1);
      if (c0 < 0 || c1 < 0) continue;
      const bool swap = colliders[c0].id > colliders[c1].id;
      const uint32_t a = static_cast<uint32_t>(swap ? c1 : c0);
      const uint32_t b = static_cast<uint32_t>(swap ? c0 : c1);
      if (!current || current->pair.a != a || current->pair.b != b) {
        Candidate& c = candidates.emplace_back();
        c.pair = {colliders[a].id, colliders[b].id, a, b};
        c.trigger = trigger;
        c.seq = static_cast<uint32_t>(candidates.size());
        c.firstPoint = static_cast<uint32_t>(scratchPoints.size());
        current = &c;
      }
      if (trigger) continue;  // trigger events carry no points
      ContactPoint& cp = scratchPoints.emplace_back();
      cp.point = (Glm(p.getPositionWorldOnA()) + Glm(p.getPositionWorldOnB())) * 0.5f;
      // Bullet's normal points from body1 towards body0; ours from b towards a.
      cp.normal = swap ? -Glm(p.m_normalWorldOnB) : Glm(p.m_normalWorldOnB);
      cp.separation = p.getDistance();
      ++current->pointCount;
    }
  }
  std::sort(candidates.begin(), candidates.end(), CandidateLess);

  nextTriggerPairs.clear();
  nextSolidPairs.clear();
  // Solid pairs gather their points here first; enter and stay events then point into events.points.
  auto& ranges = pointRanges;
  ranges.clear();
  for (size_t i = 0; i < candidates.size();) {
    const Candidate& head = candidates[i];
    size_t j = i;
    const uint32_t first = static_cast<uint32_t>(events.points.size());
    for (; j < candidates.size() && candidates[j].trigger == head.trigger &&
           candidates[j].pair.SameKey(head.pair);
         ++j)
      for (uint32_t k = 0; k < candidates[j].pointCount; ++k)
        events.points.push_back(scratchPoints[candidates[j].firstPoint + k]);
    if (head.trigger) {
      nextTriggerPairs.push_back(head.pair);
    } else {
      nextSolidPairs.push_back(head.pair);
      ranges.emplace_back(first, static_cast<uint32_t>(events.points.size()) - first);
    }
    i = j;
  }

  auto makePair = [&](const TrackedPair& p) {
    ContactPair cp;
    cp.a = ColliderHandleOf(p.a);
    cp.b = ColliderHandleOf(p.b);
    cp.idA = p.idA;
    cp.idB = p.idB;
    cp.relativeVelocity = StepVelocity(colliders[p.a].body) - StepVelocity(colliders[p.b].body);
    return cp;
  };
  // Both lists are sorted by key: one merge pass classifies every pair.
  auto merge = [&](const std::vector<TrackedPair>& before, const std::vector<TrackedPair>& now,
                   std::vector<ContactPair>& enter, std::vector<ContactPair>& stay,
                   std::vector<ContactPair>& exit, bool withPoints) {
    size_t i = 0, j = 0;
    while (i < before.size() || j < now.size()) {
      if (j == now.size() || (i < before.size() && before[i] < now[j])) {
        exit.push_back(makePair(before[i++]));
        continue;
      }
      const bool stays = i < before.size() && before[i].SameKey(now[j]);
      ContactPair cp = makePair(now[j]);
      if (withPoints) {
        cp.firstPoint = ranges[j].first;
        cp.pointCount = ranges[j].second;
      }
      (stays ? stay : enter).push_back(cp);
      if (stays) ++i;
      ++j;
    }
  };
  merge(triggerPairs, nextTriggerPairs, events.triggerEnter, events.triggerStay, events.triggerExit, false);
  merge(solidPairs, nextSolidPairs, events.collisionEnter, events.collisionStay, events.collisionExit, true);
  triggerPairs.swap(nextTriggerPairs);
  solidPairs.swap(nextSolidPairs);

  if (!pendingExits.triggers.empty() || !pendingExits.collisions.empty()) {
    events.triggerExit.insert(events.triggerExit.end(), pendingExits.triggers.begin(),
                              pendingExits.triggers.end());
    events.collisionExit.insert(events.collisionExit.end(), pendingExits.collisions.begin(),
                                pendingExits.collisions.end());
    std::sort(events.triggerExit.begin(), events.triggerExit.end(), PairLess);
    std::sort(events.collisionExit.begin(), events.collisionExit.end(), PairLess);
    pendingExits.Clear();
  }
}

}  // namespace vl
