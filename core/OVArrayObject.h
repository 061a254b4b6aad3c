#pragma once

#include "core/ovIterator.h"

#include <QList>
#include <QVariant>
#include <memory>

// A growable array of values with a cursor, held as one object so that it can be stored in
// a dictionary or a variant (as std::shared_ptr<OVArrayObject>) and handed on by reference.
// Elements are indexed from 0. The cursor is never kept inside the array: it may stand
// before the first element or past the last, and then IsEmpty is true. Changing the
// elements never moves the cursor. An index outside the array raises OutOfBoundsException.
class OVArrayObject final : public ovIterator {
public:
    // The upper bound becomes n: elements above it are dropped, new ones are nil; -1 empties.
    void Resize(int n);
    void Append(const QVariant& value);
    // Appends every element of the other array in order, walking it with its own cursor,
    // which is left just past its last element.
    void Append(OVArrayObject& other);
    void Remove(int index);
    // Index may be one past the last element, which appends.
    void Insert(int index, const QVariant& value);
    QVariant Item(int index) const;
    void setItem(int index, const QVariant& value);

    bool IsEmpty() const override;
    void MoveNext() override { ++mycursor; }
    // The element at the cursor; OutOfBoundsException while IsEmpty.
    QVariant Value() const override { return Item(mycursor); }
    void MoveFirst() { mycursor = 0; }
    void MovePrevious() { --mycursor; }
    void MoveLast() { mycursor = Ubound(); }

    int Ubound() const { return static_cast<int>(myArray.size()) - 1; }
    int Cursor() const { return mycursor; }

    // A new array of this array's elements, then the other's, with its cursor at 0; both
    // operands are walked, so their cursors end past their last elements.
    OVArrayObject operator+(OVArrayObject& other);

private:
    void checkIndex(int index, int last) const;

    QList<QVariant> myArray;
    int mycursor = 0;
};

Q_DECLARE_METATYPE(std::shared_ptr<OVArrayObject>)
