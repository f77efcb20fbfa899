// The one-instance base of the ad core's services (`Ad::Provider`, `Ad::Status`).
//
// shared() creates the instance with `new` on its first call and never deletes it. The creation is safe
// against concurrent first calls (a function-local static): the workers publish their first statuses at
// nearly the same moment, and exactly one instance must come out of that. The served class makes
// `Tools::Singleton<T>` a friend when its constructor is not public.
#pragma once

namespace Tools {

template <typename T>
class Singleton {
public:
    static T* shared() {
        static T* const instance = new T();
        return instance;
    }

protected:
    Singleton() = default;
    ~Singleton() = default;
};

}  // namespace Tools
