#pragma once

#include <QVariant>

// A walk over a sequence of values: while not IsEmpty, read Value, then MoveNext.
class ovIterator {
public:
    virtual ~ovIterator() = default;
    // True when the walk stands on no value.
    virtual bool IsEmpty() const = 0;
    virtual void MoveNext() = 0;
    virtual QVariant Value() const = 0;
};
