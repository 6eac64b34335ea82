#pragma once
// Owned state. A subsystem keeps its mutable state in one part that the owner of its library
// (engine::EngineRuntime, content::ContentRuntime, ...) creates in a documented order and
// destroys in reverse; the subsystem's static functions reach the live part through its slot:
//
//   struct QueueState { ... };
//   constinit engine::Owned<QueueState> owned{"the request queue", "content::ContentRuntime"};
//   QueueState& state() { return owned.current(); }
//   engine::OwnedPart parts::requestQueue() { return owned.create(); }
//
// current() is one pointer read. Used while no owner holds the part, it throws NoOwnerError
// naming the part and its owner: a subsystem never falls back to a stale or a default state.
//
// Tear-down: the part is replaced by a fresh, empty one before its old contents are
// destroyed, and the slot is emptied once they are gone. A dying member that reaches back
// into its own subsystem (a request leaving the queue that held it) so finds a live, empty
// state. What reaches *other* subsystems is the owner's order: a part that others reach while
// they die is created before them and destroyed after them.
#include <concepts>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace engine {

// A subsystem used while no owner holds its state.
class NoOwnerError : public std::logic_error {
public:
    NoOwnerError(const char* part, const char* owner);
};

// A created part: destroying it tears the part down and empties its slot.
class OwnedPart {
public:
    struct Holder {
        virtual ~Holder() = default;
    };

    OwnedPart() = default;
    explicit OwnedPart(std::unique_ptr<Holder> holder) : holder_(std::move(holder)) {}

private:
    std::unique_ptr<Holder> holder_;
};

// The parts of one owner: destroyed in the reverse of the order they were added.
class OwnedParts {
public:
    OwnedParts() = default;
    OwnedParts(const OwnedParts&) = delete;
    OwnedParts& operator=(const OwnedParts&) = delete;
    ~OwnedParts() { clear(); }

    void add(OwnedPart part) { parts_.push_back(std::move(part)); }
    void clear() {
        while (!parts_.empty()) parts_.pop_back();
    }

private:
    std::vector<OwnedPart> parts_;
};

// Out of line, so that an accessor's code is the pointer read and a branch.
[[noreturn]] void throwNoOwner(const char* part, const char* owner);
[[noreturn]] void throwAlreadyOwned(const char* part);

template <class T>
class Owned {
    static_assert(std::movable<T> && std::default_initializable<T>,
                  "a part is torn down by moving its contents out of a fresh one");

public:
    constexpr Owned(const char* part, const char* owner) : part_(part), owner_(owner) {}
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    T& current() const {
        if (current_ == nullptr) [[unlikely]]
            throwNoOwner(part_, owner_);
        return *current_;
    }
    // The live part, or null: for paths that may run after the owner is gone (a request
    // released while the process exits), where there is nothing left to update.
    T* find() const noexcept { return current_; }

    // A new part, current until the returned handle is destroyed; one at a time.
    OwnedPart create() {
        if (current_ != nullptr) throwAlreadyOwned(part_);
        return OwnedPart(std::make_unique<Holder>(*this));
    }

private:
    struct Holder final : OwnedPart::Holder {
        explicit Holder(Owned& owned) : slot(owned) { slot.current_ = &value; }
        ~Holder() override {
            { [[maybe_unused]] T dying = std::exchange(value, T{}); }
            slot.current_ = nullptr;
        }
        Owned& slot;
        T value;
    };

    const char* part_;
    const char* owner_;
    T* current_ = nullptr;
};

}  // namespace engine
