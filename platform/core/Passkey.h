#pragma once

// For classes made only through their make(): the constructor stays public, so make() can use
// std::make_shared, but its first parameter is a Passkey<T>, which only T itself can create.
// Anyone else gets a compile error instead of an object outside a shared_ptr.
//
//     class Node {
//     public:
//         static NodePtr make() { return std::make_shared<Node>(core::Passkey<Node>{}); }
//         explicit Node(core::Passkey<Node>);
//     };

namespace core {

template <class T>
class Passkey {
    friend T;
    Passkey() = default;
};

}  // namespace core
