#pragma once

#include <QString>
#include <memory>

class TypeSelectorTimer;

// The type-to-select buffer of the tag canvas: keys typed in quick succession add up to one
// prefix; a pause of 1.2 seconds (on the installed clock) empties it, so that the next key
// starts a new one. The canvas does the selecting.
class TypeSelector final {
public:
    TypeSelector();
    ~TypeSelector();
    TypeSelector(const TypeSelector&) = delete;
    TypeSelector& operator=(const TypeSelector&) = delete;

    // Appends the key and restarts the pause.
    void AddKeypress(const QString& key);
    // Stops the timer for good; the selector is not used afterwards.
    void Destroy();
    void DoneTyping() { myString.clear(); }
    // Empties the prefix and stops the pause, so nothing clears it later.
    void reset();
    const QString& Text() const { return myString; }

    // Whether a key typed on the canvas without the Command key selects by typing: a printable
    // character from code 33 to 176. Code 127 and the other control characters in that range
    // are not.
    static bool isTypeToSelectKey(const QString& key);

private:
    QString myString;
    std::unique_ptr<TypeSelectorTimer> myTimer;
};
