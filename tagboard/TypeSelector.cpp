/*
 * Collects typed keys into the prefix and keeps its timer in step: each key restarts the pause,
 * and reset or Destroy stop it.
 */
#include "tagboard/TypeSelector.h"

#include "tagboard/TypeSelectorTimer.h"

TypeSelector::TypeSelector() : myTimer(std::make_unique<TypeSelectorTimer>(this))
{
}

TypeSelector::~TypeSelector()
{
    Destroy();
}

void TypeSelector::AddKeypress(const QString& key)
{
    myString += key;
    if (myTimer)
        myTimer->Restart();
}

void TypeSelector::reset()
{
    DoneTyping();
    if (myTimer)
        myTimer->stop();
}

void TypeSelector::Destroy()
{
    if (myTimer)
        myTimer->Destroy();
    // After this myTimer is null: AddKeypress still appends, but nothing clears the prefix later.
    myTimer.reset();
}

bool TypeSelector::isTypeToSelectKey(const QString& key)
{
    if (key.isEmpty())
        return false;
    const QChar first = key.at(0);
    const ushort code = first.unicode();
    return code >= 33 && code <= 176 && first.category() != QChar::Other_Control;
}
