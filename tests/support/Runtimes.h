#pragma once
// The owners of the layers a test runs on, in the host's order: each add<Owner>() creates one
// more layer's owner above those added before. stop() destroys them in reverse, restart() is
// the application's next start (every owner destroyed and made again, in the same order).
#include <functional>
#include <memory>
#include <vector>

class Runtimes {
public:
    Runtimes() = default;
    Runtimes(const Runtimes&) = delete;
    Runtimes& operator=(const Runtimes&) = delete;
    ~Runtimes() { stop(); }

    template <class Owner>
    void add() {
        makers_.push_back([] { return std::shared_ptr<void>(std::make_shared<Owner>()); });
        live_.push_back(makers_.back()());
    }
    void stop() {
        while (!live_.empty()) live_.pop_back();
    }
    void restart() {
        stop();
        for (const auto& make : makers_) live_.push_back(make());
    }

private:
    std::vector<std::function<std::shared_ptr<void>()>> makers_;
    std::vector<std::shared_ptr<void>> live_;
};
