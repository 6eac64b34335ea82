#pragma once
// Calls host callables from Lua: argument fit tests for overload choice, reading the
// arguments, pushing the result. Member function pointers are adapted to callables whose
// first parameter is the receiver.
#include <lua.hpp>

#include <memory>
#include <stdexcept>
#include <string_view>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "bridge/Signature.h"
#include "bridge/Stack.h"

namespace bridge {

// --- callable introspection ---

template <class F>
struct FnTraits : FnTraits<decltype(&std::decay_t<F>::operator())> {};

template <class R, class... A>
struct FnTraits<R (*)(A...)> {
    using Result = R;
    using Args = std::tuple<A...>;
};
template <class R, class... A>
struct FnTraits<R(A...)> : FnTraits<R (*)(A...)> {};
template <class C, class R, class... A>
struct FnTraits<R (C::*)(A...) const> : FnTraits<R (*)(A...)> {};
template <class C, class R, class... A>
struct FnTraits<R (C::*)(A...)> : FnTraits<R (*)(A...)> {};

// Turns member function pointers into callables taking the receiver first.
template <class T, class R, class... A>
auto adaptMember(R (T::*f)(A...)) {
    return [f](T& self, A... a) -> R { return (self.*f)(std::forward<A>(a)...); };
}
template <class T, class R, class... A>
auto adaptMember(R (T::*f)(A...) const) {
    return [f](T& self, A... a) -> R { return (self.*f)(std::forward<A>(a)...); };
}

template <class F>
auto adapt(F f) {
    if constexpr (std::is_member_function_pointer_v<F>) {
        return adaptMember(f);
    } else {
        return f;
    }
}

// --- parameters ---

template <class P>
concept HasStack = requires { &Stack<std::remove_cvref_t<P>>::get; };

// Bound classes taken by reference are receivers or required objects; everything else
// is read by value through its stack traits.
template <class P>
struct ParamStack {
    using type = Stack<std::remove_cvref_t<P>>;
};
// Non-const references to value types reach the boxed copy itself (v:Set(...) changes v).
template <class P>
    requires(std::is_reference_v<P> && std::is_class_v<std::remove_cvref_t<P>> &&
             (!HasStack<P> || (BindAsValue<std::remove_cvref_t<P>>::value &&
                               !std::is_const_v<std::remove_reference_t<P>>)))
struct ParamStack<P> {
    using type = Stack<std::remove_cvref_t<P>&>;
};

template <class Tuple>
struct ParamList;
template <class... A>
struct ParamList<std::tuple<A...>> {
    static constexpr int arity = sizeof...(A);

    static bool fits(lua_State* L, int first) { return fitsAt(L, first, std::index_sequence_for<A...>{}); }
    template <size_t... I>
    static bool fitsAt([[maybe_unused]] lua_State* L, [[maybe_unused]] int first, std::index_sequence<I...>) {
        return (ParamStack<A>::type::check(L, first + static_cast<int>(I)) && ...);
    }
    static std::vector<std::string> luaTypes() { return {ParamStack<A>::type::luaType()...}; }
};

template <class R>
std::string resultLuaType() {
    if constexpr (std::is_void_v<R>) return "";
    else if constexpr (std::is_reference_v<R> && std::is_class_v<std::remove_cvref_t<R>> && !HasStack<R>)
        return Stack<std::remove_cvref_t<R>*>::luaType();
    else return StackOf<R>::luaType();
}

// --- overloads ---

class Overload {
public:
    virtual ~Overload() = default;
    virtual bool fits(lua_State* L, int first, int count) const = 0;
    virtual int call(lua_State* L, int first) = 0;  // number of results pushed
    // Read when the API is listed, once every class is bound and has its Lua name.
    virtual Signature signature() const = 0;

    void describe(std::string_view text) {
        description_ = parseSignature(text);
        described_ = true;
    }
    // The binder tells each callable where it is bound: `receiver` is the class of a method
    // (whose first parameter it is), null for other functions. Throws std::logic_error when
    // the description does not fit the callable, so that no bound API goes unnamed.
    virtual void bindAt(const std::string& fullName, const TypeInfo* receiver) = 0;

protected:
    Signature description_;
    bool described_ = false;
    const TypeInfo* receiver_ = nullptr;
};

std::logic_error describedWrongly(const std::string& fullName, size_t expected, size_t described);

template <class F>
class CallableOverload final : public Overload {
    using Traits = FnTraits<F>;
    using Params = ParamList<typename Traits::Args>;
    using R = typename Traits::Result;

public:
    explicit CallableOverload(F f) : f_(std::move(f)) {}

    bool fits(lua_State* L, int first, int count) const override {
        return count == Params::arity && Params::fits(L, first);
    }

    int call(lua_State* L, int first) override {
        return callWith(L, first, static_cast<typename Traits::Args*>(nullptr));
    }

    Signature signature() const override {
        Signature s{{}, description_.result.empty() ? resultLuaType<R>() : description_.result};
        const size_t first = receiver_ ? 1 : 0;
        const std::vector<std::string> types = Params::luaTypes();
        for (size_t i = 0; i < types.size(); ++i) {
            Param param{i < first ? "self" : "", types[i]};
            if (i >= first && i - first < description_.params.size()) {
                const Param& described = description_.params[i - first];
                param.name = described.name;
                if (!described.type.empty()) param.type = described.type;
            }
            s.params.push_back(std::move(param));
        }
        return s;
    }

    void bindAt(const std::string& fullName, const TypeInfo* receiver) override {
        receiver_ = receiver;
        const size_t expected = static_cast<size_t>(Params::arity) - (receiver ? 1 : 0);
        if (description_.params.size() != expected) throw describedWrongly(fullName, expected, description_.params.size());
    }

private:
    template <class... A>
    int callWith(lua_State* L, int first, std::tuple<A...>*) {
        return callAt<A...>(L, first, std::index_sequence_for<A...>{});
    }
    template <class... A, size_t... I>
    int callAt([[maybe_unused]] lua_State* L, [[maybe_unused]] int first, std::index_sequence<I...>) {
        if constexpr (std::is_void_v<R>) {
            f_(ParamStack<A>::type::get(L, first + static_cast<int>(I))...);
            return 0;
        } else if constexpr (std::is_reference_v<R> && std::is_class_v<std::remove_cvref_t<R>> && !HasStack<R>) {
            auto& result = f_(ParamStack<A>::type::get(L, first + static_cast<int>(I))...);
            pushObject(L, &result);
            return 1;
        } else {
            StackOf<R>::push(L, f_(ParamStack<A>::type::get(L, first + static_cast<int>(I))...));
            return 1;
        }
    }
    F f_;
};

// A function in the standard Lua form: fits any arguments, does its own checking. Its
// description is its whole signature (without the receiver of a method).
class RawOverload final : public Overload {
public:
    explicit RawOverload(lua_CFunction f) : f_(f) {}
    bool fits(lua_State*, int, int) const override { return true; }
    int call(lua_State* L, int) override { return f_(L); }
    Signature signature() const override;
    void bindAt(const std::string& fullName, const TypeInfo* receiver) override;

private:
    lua_CFunction f_;
};

template <class F>
std::unique_ptr<Overload> makeOverload(F f) {
    if constexpr (std::is_convertible_v<F, lua_CFunction>) {
        return std::make_unique<RawOverload>(static_cast<lua_CFunction>(f));
    } else {
        auto callable = adapt(std::move(f));
        return std::make_unique<CallableOverload<decltype(callable)>>(std::move(callable));
    }
}

// One Lua function over a list of overloads, tried in declaration order.
struct Method {
    std::string fullName;  // "Class.method", for the "invalid arguments" error
    std::vector<std::shared_ptr<Overload>> overloads;
};

// Pushes a Lua C closure that owns `method` and dispatches to the first fitting overload.
// Host errors raised inside come back as Lua errors with their message. When no overload
// fits, the error names the calling script's file and line, then "invalid arguments to
// method: Class.method", then, on lines of their own, the kinds it was called with and
// every accepted form.
void pushMethod(lua_State* L, Method method);

}  // namespace bridge
