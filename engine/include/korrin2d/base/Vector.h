// A vector of retained engine objects: insertion retains, removal and destruction release.
#pragma once

#include <algorithm>
#include <vector>

namespace korrin2d {

// Keeps one reference per slot of a std::vector of pointers, so an object stored twice is held
// twice. Copying takes a fresh reference for each slot, while moving and swapping hand the
// existing ones over without touching the counts. Removals take the pointer out of the storage
// before releasing it, so a destructor that looks at this vector no longer finds the object.
template <class T>
class Vector {
public:
    Vector() = default;
    Vector(const Vector& other) : _data(other._data) { retainAll(); }
    Vector(Vector&& other) noexcept : _data(std::move(other._data)) { other._data.clear(); }
    ~Vector() { clear(); }
    Vector& operator=(const Vector& other) {
        if (this != &other) {
            // The copy retains the incoming objects before the old ones are released with `copy`,
            // so an object in both vectors never drops to zero in between.
            Vector copy(other);
            swap(copy);
        }
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept {
        if (this != &other) {
            clear();
            _data = std::move(other._data);
            other._data.clear();
        }
        return *this;
    }

    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;
    iterator begin() { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }

    size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }
    T at(size_t i) const { return _data.at(i); }
    T front() const { return _data.front(); }
    T back() const { return _data.back(); }
    bool contains(T object) const { return std::find(_data.begin(), _data.end(), object) != _data.end(); }
    // Index of the first match, or -1 when absent.
    long getIndex(T object) const {
        auto it = std::find(_data.begin(), _data.end(), object);
        return it == _data.end() ? -1 : static_cast<long>(it - _data.begin());
    }

    // The object must not be null, as it is dereferenced to retain it.
    void pushBack(T object) {
        _data.push_back(object);
        object->retain();
    }
    void insert(size_t index, T object) {
        _data.insert(_data.begin() + static_cast<long>(index), object);
        object->retain();
    }
    // Removes only the first match: erasing A from {A, B, A} leaves {B, A}. An absent object is
    // not released.
    void eraseObject(T object) {
        auto it = std::find(_data.begin(), _data.end(), object);
        if (it != _data.end()) {
            _data.erase(it);
            object->release();
        }
    }
    void erase(size_t index) {
        T object = _data.at(index);
        _data.erase(_data.begin() + static_cast<long>(index));
        object->release();
    }
    // The vector must not be empty.
    void popBack() {
        T object = _data.back();
        _data.pop_back();
        object->release();
    }
    void clear() {
        std::vector<T> old;
        // Emptying _data first means that anything a destructor adds during the loop lands in the
        // new storage and stays.
        old.swap(_data);
        for (T object : old)
            object->release();
    }
    void swap(Vector& other) { _data.swap(other._data); }
    const std::vector<T>& raw() const { return _data; }

private:
    void retainAll() {
        for (T object : _data)
            object->retain();
    }
    std::vector<T> _data;
};

}  // namespace korrin2d
