#pragma once

#include <QString>

// How the system writes a time of day in its short time format, learnt once by formatting
// 02:00 and 14:00 and reading the texts back: a 24-hour clock or not, the separator between
// hours and minutes, and on a 12-hour clock the marks of morning and afternoon.
class OVTimeFormats {
public:
    // Probes the system's short time format. A sample that cannot be read (no digits, a
    // separator, digits) raises an OVException.
    OVTimeFormats();
    // Reads the facts from two given samples, as the system would have written 02:00 and
    // 14:00.
    OVTimeFormats(const QString& morningSample, const QString& afternoonSample);

    // The text with the no-break and narrow no-break spaces that newer locale data puts
    // before the mark turned into plain blanks, so the parts are read at a blank.
    static QString withPlainBlanks(QString text);

    // The mark after a morning time on a 12-hour clock; empty on a 24-hour clock, and empty
    // when the sample has none after the minutes.
    QString AMString;
    bool militaryTime = false;
    QString PMString;
    QString timeSeparator;

private:
    void probe(const QString& morningSample, const QString& afternoonSample);
};
