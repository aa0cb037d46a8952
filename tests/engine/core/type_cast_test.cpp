// TypeCast answers as dynamic_cast does, for every dynamic type it meets, the first time and once warm:
// downcasts, casts across to a second base (whose address differs from the object's), misses, null, and
// more dynamic types than its table remembers.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_cast.h"

namespace {

struct IExtra {
  virtual ~IExtra() = default;
  int extra = 7;
};
struct Plain : vl::Component {};
struct Derived : Plain {};
struct WithExtra : vl::Component, IExtra {};  // IExtra lies past the Component base
struct Unrelated : vl::Component {};

// Many distinct dynamic types, half of them IExtras, to outgrow the first table.
template <int N>
struct Many : std::conditional_t<N % 2 == 0, WithExtra, Plain> {};

template <class To>
void ExpectAsDynamicCast(const std::vector<vl::Component*>& objects) {
  for (int pass = 0; pass < 2; ++pass)  // the first meeting, then the remembered answer
    for (vl::Component* c : objects) {
      SCOPED_TRACE(pass);
      EXPECT_EQ(vl::TypeCast<To>(c), dynamic_cast<To*>(c));
      const vl::Component* constant = c;
      EXPECT_EQ(vl::TypeCast<const To>(constant), dynamic_cast<const To*>(constant));
    }
}

template <int... N>
void AddMany(std::vector<std::unique_ptr<vl::Component>>& owned, std::integer_sequence<int, N...>) {
  (owned.push_back(std::make_unique<Many<N>>()), ...);
}

TEST(TypeCast, AnswersAsDynamicCastForEveryTypeMet) {
  std::vector<std::unique_ptr<vl::Component>> owned;
  owned.push_back(std::make_unique<Plain>());
  owned.push_back(std::make_unique<Derived>());
  owned.push_back(std::make_unique<WithExtra>());
  owned.push_back(std::make_unique<Unrelated>());
  AddMany(owned, std::make_integer_sequence<int, 70>());
  std::vector<vl::Component*> objects{nullptr};
  for (const auto& c : owned) objects.push_back(c.get());

  ExpectAsDynamicCast<Plain>(objects);
  ExpectAsDynamicCast<Derived>(objects);
  ExpectAsDynamicCast<WithExtra>(objects);
  ExpectAsDynamicCast<IExtra>(objects);
  ExpectAsDynamicCast<Unrelated>(objects);
  ExpectAsDynamicCast<vl::Component>(objects);

  // The adjusted pointer is the real subobject.
  IExtra* extra = vl::TypeCast<IExtra>(owned[2].get());
  ASSERT_NE(extra, nullptr);
  EXPECT_NE(static_cast<void*>(extra), static_cast<void*>(owned[2].get()));
  EXPECT_EQ(extra->extra, 7);
}

}  // namespace
