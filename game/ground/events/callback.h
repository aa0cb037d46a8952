#pragma once
// game::Callback<R(Args...)>: the delegate the event bus stores and calls.
//
// A callback is one of three kinds, and its kind decides what "equal" means (removal by a freshly made
// callback relies on it):
//   member function  MakeCallback<&Class::Method>(obj) or Callback<void()>::Bind<&Class::Method>(obj), the
//                    method fixed at compile time and called directly; or MakeCallback(obj, &Class::Method)
//                    and Bind(obj, &Class::Method), the method called through its pointer (a little slower).
//                    Equal to every callback of the same receiver object and the same method, however it
//                    was made.
//   free function    Callback<void(int)>(&Function) or MakeCallback(&Function): equal to every callback of
//                    the same function.
//   callable object  Callback<void()>([this] { ... }): the lambda (or other functor) is copied to the heap
//                    once, when the callback is made, and the copies of that callback share it. Its identity
//                    is that copy: it equals only itself and its copies, never a new callback made from the
//                    same lambda expression. Keep the registration's handle to remove it.
//
// Calling never allocates: one indirect call, plus the member-pointer call for member functions bound at run
// time. Copying a
// callable-object callback touches a reference count (a registration does it once; a dispatch never copies).
#include <cassert>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace game {

namespace detail {

// The plain signature R(A...) of a member function type, whatever its cv and noexcept qualifiers.
template <typename M>
struct PlainSignature;
template <typename R, typename... A>
struct PlainSignature<R(A...)> {
  using type = R(A...);
};
template <typename R, typename... A>
struct PlainSignature<R(A...) const> {
  using type = R(A...);
};
template <typename R, typename... A>
struct PlainSignature<R(A...) noexcept> {
  using type = R(A...);
};
template <typename R, typename... A>
struct PlainSignature<R(A...) const noexcept> {
  using type = R(A...);
};

// The class and the member type of a pointer to member function.
template <typename M>
struct MemberOf;
template <typename C, typename M>
struct MemberOf<M C::*> {
  using Class = C;
  using Member = M;
};

}  // namespace detail

template <typename Signature>
class Callback;

template <typename R, typename... Args>
class Callback<R(Args...)> {
 public:
  using FunctionPointer = R (*)(Args...);

  Callback() = default;  // empty: tests false, must not be called

  // A free function or a static member function.
  Callback(FunctionPointer function) : thunk_(&CallFunction), kind_(Kind::Function) {
    assert(function != nullptr && "a callback needs a function");
    std::memcpy(target_, &function, sizeof function);
  }

  // A callable object such as a capturing lambda; see the header comment for its identity.
  template <typename F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, Callback> && !std::is_pointer_v<std::decay_t<F>> &&
           !std::is_member_pointer_v<std::decay_t<F>> && std::is_invocable_r_v<R, std::decay_t<F>&, Args...>)
      Callback(F&& callable)
      : thunk_(&CallObject<std::decay_t<F>>),
        kind_(Kind::Object),
        closure_(std::make_shared<std::decay_t<F>>(std::forward<F>(callable))) {
    receiver_ = closure_.get();
  }

  // `Method` called on `receiver`, directly; the receiver must outlive the callback's registrations.
  template <auto Method, typename Receiver>
  static Callback Bind(Receiver* receiver) {
    using Class = typename detail::MemberOf<decltype(Method)>::Class;
    using Object = std::conditional_t<std::is_const_v<Receiver>, const Class, Class>;
    Callback callback = Bind(receiver, Method);
    callback.thunk_ = &CallBoundMember<Object, Method>;
    return callback;
  }

  // The same with the method given at run time; equal to the Bind<&Class::Method> form.
  template <typename Receiver, typename Class, typename Member>
  requires std::is_function_v<Member>
  static Callback Bind(Receiver* receiver, Member Class::*method) {
    static_assert(std::is_base_of_v<Class, std::remove_cv_t<Receiver>>,
                  "the method is not one of the receiver's");
    using Object = std::conditional_t<std::is_const_v<Receiver>, const Class, Class>;
    static_assert(std::is_invocable_r_v<R, Member Class::*, Object*, Args...>,
                  "the method does not take the callback's arguments");
    static_assert(sizeof method <= sizeof target_, "member function pointers this large are not supported");
    assert(receiver != nullptr && method != nullptr && "a member callback needs a receiver and a method");
    Object* object = receiver;  // the Class subobject: its address is what identifies the receiver
    Callback callback;
    callback.thunk_ = &CallMember<Object, Member Class::*>;
    callback.kind_ = Kind::Member;
    callback.receiver_ = const_cast<void*>(static_cast<const void*>(object));
    std::memcpy(callback.target_, &method, sizeof method);
    return callback;
  }

  R operator()(Args... args) const {
    assert(thunk_ != nullptr && "calling an empty callback");
    return thunk_(*this, std::forward<Args>(args)...);
  }

  explicit operator bool() const { return thunk_ != nullptr; }

  // From now on calling does nothing; the target (a callable object's copy too) stays held and the
  // callback still equals what it equalled. The event lists mute a registration removed during a dispatch,
  // so their walk calls every entry without asking which ones are gone.
  void Mute()
    requires std::is_void_v<R>
  {
    if (thunk_) thunk_ = &CallNothing;
  }

  friend bool operator==(const Callback& a, const Callback& b) {
    return a.kind_ == b.kind_ && a.receiver_ == b.receiver_ &&
           std::memcmp(a.target_, b.target_, sizeof a.target_) == 0;
  }

 private:
  // A thunk reads everything it needs from `self` before it calls the target: the callback object may move
  // while the target runs (a listener that registers another one can grow the list that holds it).
  using Thunk = R (*)(const Callback& self, Args... args);

  static R CallNothing(const Callback&, Args...) {}

  static R CallFunction(const Callback& self, Args... args) {
    FunctionPointer function;
    std::memcpy(&function, self.target_, sizeof function);
    return function(std::forward<Args>(args)...);
  }

  template <typename F>
  static R CallObject(const Callback& self, Args... args) {
    F* callable = static_cast<F*>(self.receiver_);
    return std::invoke(*callable, std::forward<Args>(args)...);
  }

  // GCC, once this is inlined where the receiver is a small non-polymorphic object, warns about the
  // virtual-call branch of the member pointer call reading a vtable pointer past (or not yet written in)
  // the object; that branch is never taken for such a class.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
  template <typename Object, typename MemberPointer>
  static R CallMember(const Callback& self, Args... args) {
    MemberPointer method;
    std::memcpy(&method, self.target_, sizeof method);
    Object* object = static_cast<Object*>(self.receiver_);
    return (object->*method)(std::forward<Args>(args)...);
  }
  template <typename Object, auto Method>
  static R CallBoundMember(const Callback& self, Args... args) {
    Object* object = static_cast<Object*>(self.receiver_);
    return (object->*Method)(std::forward<Args>(args)...);
  }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

  // What identifies the target, with receiver_ and target_: the two member forms compare equal.
  enum class Kind : unsigned char { Empty, Function, Member, Object };

  Thunk thunk_ = nullptr;
  Kind kind_ = Kind::Empty;
  void* receiver_ = nullptr;  // member: the object; callable object: its heap copy
  alignas(void*) unsigned char target_[2 * sizeof(void*)]{};  // the function or member function pointer
  std::shared_ptr<void> closure_;                             // owns a callable object; empty otherwise
};

// A callback of `Method` on `receiver`, called directly, its signature taken from the method:
//   MakeCallback<&GameLogic::NextLevel>(this)
template <auto Method, typename Receiver>
requires std::is_member_function_pointer_v<decltype(Method)>
auto MakeCallback(Receiver* receiver) {
  using Member = typename detail::MemberOf<decltype(Method)>::Member;
  return Callback<typename detail::PlainSignature<Member>::type>::template Bind<Method>(receiver);
}

// A callback of `method` on `receiver`, its signature taken from the method.
template <typename Receiver, typename Class, typename Member>
requires std::is_function_v<Member>
auto MakeCallback(Receiver* receiver, Member Class::*method) {
  return Callback<typename detail::PlainSignature<Member>::type>::Bind(receiver, method);
}

// A callback of a free function, its signature taken from the function.
template <typename R, typename... Args>
Callback<R(Args...)> MakeCallback(R (*function)(Args...)) {
  return Callback<R(Args...)>(function);
}

}  // namespace game
