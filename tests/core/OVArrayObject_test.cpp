/*
 * Checks OVArrayObject, a growable list of QVariant values with a cursor that may stand one step
 * outside either end. Cursor is an index and Ubound the last index, -1 when empty. IsEmpty tells
 * whether the cursor is off the elements, which is the condition walk loops on. The tests cover
 * editing, bounds errors, concatenation and carrying the array inside a QVariant.
 */
#include "core/OVArrayObject.h"
#include "platform/RuntimeException.h"

#include <gtest/gtest.h>

namespace {

// Appends each value in order.
OVArrayObject arrayOf(std::initializer_list<QVariant> values)
{
    OVArrayObject array;
    for (const QVariant& value : values)
        array.Append(value);
    return array;
}

// Moves the array's own cursor from the first element until it is off the end, so afterwards the
// cursor stands one past the last element. An empty array yields nothing.
QVariantList walk(OVArrayObject& array)
{
    QVariantList seen;
    for (array.MoveFirst(); !array.IsEmpty(); array.MoveNext())
        seen << array.Value();
    return seen;
}

TEST(OVArrayObjectTest, CursorWalksAndMayStandOutsideTheArray)
{
    OVArrayObject array;
    EXPECT_EQ(array.Ubound(), -1);
    EXPECT_EQ(array.Cursor(), 0);
    EXPECT_TRUE(array.IsEmpty());
    array.MoveLast();
    // MoveLast puts the cursor on Ubound, -1 here, which is still off the array, so Value throws.
    EXPECT_EQ(array.Cursor(), -1);
    EXPECT_TRUE(array.IsEmpty());
    EXPECT_THROW(array.Value(), platform::OutOfBoundsException);

    array.Append(QStringLiteral("a"));
    array.MoveFirst();
    EXPECT_FALSE(array.IsEmpty());
    EXPECT_EQ(array.Value(), QVariant(QStringLiteral("a")));
    // Stepping back from index 0 leaves the cursor at -1; MoveNext returns it to 0.
    array.MovePrevious();
    EXPECT_EQ(array.Cursor(), -1);
    EXPECT_TRUE(array.IsEmpty());
    array.MoveNext();
    EXPECT_EQ(array.Value(), QVariant(QStringLiteral("a")));
}

TEST(OVArrayObjectTest, EditsKeepTheCursorWhereItStands)
{
    OVArrayObject array = arrayOf({1, 2, 3, 4});
    array.MoveFirst();
    array.MoveNext(); // on 2
    // After the removal the list is [1, 3, 4] and the cursor stays at index 1, now on 3.
    array.Remove(1);
    EXPECT_EQ(array.Value(), QVariant(3)) << "the element that followed takes the cursor's place";
    // The cursor index stays 1, now on 1, as the list becomes [0, 1, 3, 4]. Inserting at Ubound +
    // 1 appends 5, and setItem replaces the 3.
    array.Insert(0, 0);
    array.Insert(array.Ubound() + 1, 5);
    array.setItem(2, QStringLiteral("x"));
    EXPECT_EQ(array.Cursor(), 1);
    EXPECT_EQ(walk(array), (QVariantList{0, 1, QStringLiteral("x"), 4, 5}));

    // Resize(n) makes n the new Ubound: 1 keeps two elements, 3 pads with null variants, and -1
    // empties the array.
    array.Resize(1);
    EXPECT_EQ(walk(array), (QVariantList{0, 1}));
    array.Resize(3);
    EXPECT_EQ(walk(array), (QVariantList{0, 1, QVariant(), QVariant()}));
    array.Resize(-1);
    EXPECT_EQ(array.Ubound(), -1);
}

TEST(OVArrayObjectTest, IndexesOutsideTheArrayRaise)
{
    OVArrayObject array = arrayOf({1, 2});
    EXPECT_THROW(array.Item(2), platform::OutOfBoundsException);
    EXPECT_THROW(array.Item(-1), platform::OutOfBoundsException);
    EXPECT_THROW(array.setItem(2, 0), platform::OutOfBoundsException);
    EXPECT_THROW(array.Remove(2), platform::OutOfBoundsException);
    // Inserting is allowed up to Ubound + 1, which is 2 here, so 3 is out of bounds; the failed
    // calls leave the elements untouched.
    EXPECT_THROW(array.Insert(3, 0), platform::OutOfBoundsException);
    EXPECT_THROW(array.Resize(-2), platform::OutOfBoundsException);
    EXPECT_EQ(walk(array), (QVariantList{1, 2}));
}

TEST(OVArrayObjectTest, AppendingAndAddingArraysWalkTheOperands)
{
    OVArrayObject two = arrayOf({1, 2});
    OVArrayObject three = arrayOf({3, 4, 5});
    two.MoveFirst();

    // Adding walks both operands, leaving each cursor one past its last element (2 and 3), while
    // the sum's cursor starts at 0.
    OVArrayObject sum = two + three;
    EXPECT_EQ(sum.Ubound(), 4);
    EXPECT_EQ(sum.Cursor(), 0);
    EXPECT_EQ(two.Cursor(), 2);
    EXPECT_EQ(three.Cursor(), 3);
    EXPECT_EQ(walk(sum), (QVariantList{1, 2, 3, 4, 5}));

    two.MoveFirst();
    // Appending another array walks only that array's cursor.
    two.Append(three);
    EXPECT_EQ(two.Cursor(), 0) << "appending leaves this array's cursor";
    EXPECT_EQ(three.Cursor(), 3);
    EXPECT_EQ(walk(two), (QVariantList{1, 2, 3, 4, 5}));

    OVArrayObject empty, alsoEmpty;
    EXPECT_EQ((empty + alsoEmpty).Ubound(), -1);

    OVArrayObject self = arrayOf({7, 8});
    // Appending an array to itself adds the two original elements once.
    self.Append(self);
    EXPECT_EQ(walk(self), (QVariantList{7, 8, 7, 8}));
}

TEST(OVArrayObjectTest, TravelsInAVariantAsOneSharedObject)
{
    auto array = std::make_shared<OVArrayObject>();
    // The variant holds the shared pointer, so an Append through the extracted pointer is seen on
    // array.
    const QVariant held = QVariant::fromValue(array);
    held.value<std::shared_ptr<OVArrayObject>>()->Append(QStringLiteral("tag"));
    EXPECT_EQ(array->Ubound(), 0);
}

} // namespace
