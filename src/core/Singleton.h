#pragma once

// Holder of one process-wide object of T, made on the first instance() call and
// destroyed when the program ends. The function-local static gives the once-only,
// thread-safe construction; nothing else about T becomes thread-safe.
template <typename T>
class Singleton : public T
{
public:
    static Singleton<T> *instance()
    {
        static Singleton<T> object;
        return &object;
    }

    virtual ~Singleton() = default;

private:
    Singleton() = default;
};
