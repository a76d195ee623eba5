#pragma once

// Installs a replacement for a process-wide service (store provider, pasteboard, address opener,
// ...) for its lifetime and puts the previous one back afterwards; for tests and hosts. Each
// service offers `static std::shared_ptr<Service> setShared(std::shared_ptr<Service>)`-style
// installers; a using-declaration next to the service names the scoped form.

#include <memory>

namespace core {

template <typename Service, std::shared_ptr<Service> (*Install)(std::shared_ptr<Service>)>
class ScopedService {
public:
    explicit ScopedService(std::shared_ptr<Service> replacement)
        : current_(replacement), previous_(Install(std::move(replacement))) {}
    ~ScopedService() { Install(std::move(previous_)); }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

    Service& operator*() const { return *current_; }
    Service* operator->() const { return current_.get(); }
    const std::shared_ptr<Service>& get() const { return current_; }

private:
    std::shared_ptr<Service> current_;
    std::shared_ptr<Service> previous_;
};

}  // namespace core
