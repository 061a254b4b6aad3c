/*
 * Binds a check box and a pop-up menu each to one key of a shared model. bind keeps the model and
 * key, subscribes the control to the model's events, shows the stored value, and only then marks
 * the control ready. A change made by the user reaches the model through changed or chosen. A
 * ModelKeyChanged event for the same key reaches the control through handleOVEvent, which sets it
 * with m_fromModel raised so that the resulting Qt signal does not write the value back.
 */
#include "sheets/PrefControls.h"

#include "core/OVEvent.h"
#include "core/OVEventGlobals.h"
#include "records/OVModel.h"

namespace {

// Keys match ignoring case, so a change of "foo" reaches a control bound to "Foo".
bool isKeyChangeOf(const OVEvent& event, const QString& key)
{
    return event.name == QLatin1String("ModelKeyChanged") &&
           event.getNamedParameter(QStringLiteral("key")).toString().compare(key, Qt::CaseInsensitive) == 0;
}

// Values come back from a settings file as text: compare what they read as.
bool sameValue(const QVariant& a, const QVariant& b)
{
    // An invalid value matches nothing, so a missing stored value chooses no tagged row; tag 3 and
    // stored text "3" do match.
    return a.isValid() && b.isValid() && a.toString() == b.toString();
}

} // namespace

PrefCheckBox::PrefCheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent)
{
    // toggled also fires for setChecked from code, so every change of state reaches changed.
    QObject::connect(this, &QCheckBox::toggled, this, [this](bool checked) { changed(checked); });
}

void PrefCheckBox::bind(std::shared_ptr<OVModel> model, const QString& key)
{
    m_model = std::move(model);
    m_key = key;
    OVEventGlobals::ListenTo(this, m_model.get());
    {
        m_fromModel = true;
        setChecked(m_model->OVValue(m_key).toBool());
        m_fromModel = false;
    }
    // Set last, so the setChecked above never writes to the model, though action still runs if the
    // state changed.
    m_ready = true;
}

void PrefCheckBox::changed(bool checked)
{
    // A value that came from the model is not written back to it.
    if (m_ready && !m_fromModel && m_model)
        m_model->setOVValue(m_key, checked);
    if (action)
        action();
}

void PrefCheckBox::handleOVEvent(const OVEvent& event, OVBroadcasterInterface*)
{
    if (!isKeyChangeOf(event, m_key))
        return;
    m_fromModel = true;
    setChecked(event.getNamedParameter(QStringLiteral("value")).toBool());
    m_fromModel = false;
}

PrefPopup::PrefPopup(QWidget* parent) : QComboBox(parent)
{
    QObject::connect(this, &QComboBox::currentIndexChanged, this, [this](int row) { chosen(row); });
}

void PrefPopup::setValues(const QStringList& captions)
{
    for (const QString& caption : captions) {
        // A separator takes a row index of its own, so row tags need an entry for it too.
        if (caption == QLatin1String("-"))
            insertSeparator(count());
        else
            addItem(caption);
    }
}

void PrefPopup::setRowTags(const QVariantList& tags)
{
    m_tags = tags;
}

QVariant PrefPopup::rowTag(int row) const
{
    // Out of range, including the -1 of no choice, gives an invalid QVariant.
    return row >= 0 && row < m_tags.size() ? m_tags[row] : QVariant();
}

QVariant PrefPopup::value() const
{
    if (m_tags.isEmpty())
        return currentIndex();
    return rowTag(currentIndex());
}

void PrefPopup::bind(std::shared_ptr<OVModel> model, const QString& key)
{
    m_model = std::move(model);
    m_key = key;
    OVEventGlobals::ListenTo(this, m_model.get());
    show(m_model->OVValue(m_key));
    m_ready = true;
}

void PrefPopup::show(const QVariant& stored)
{
    m_fromModel = true;
    if (m_tags.isEmpty()) {
        // Without tags the stored value is read as a row index; a value that is no number reads as
        // 0, the first row.
        setCurrentIndex(stored.toInt());
    } else {
        int row = -1;
        // Bounded by both the tags and the rows, so a tag beyond the last row is never chosen; no
        // match leaves -1, which clears the choice.
        for (int i = 0; i < m_tags.size() && i < count(); ++i) {
            if (sameValue(m_tags[i], stored)) {
                row = i;
                break;
            }
        }
        setCurrentIndex(row);
    }
    m_fromModel = false;
}

void PrefPopup::chosen(int row)
{
    // Before bind finishes, or for a cleared choice, nothing is written and change does not run.
    if (!m_ready || row < 0)
        return;
    // A choice moved by the model is not written back, but change still runs.
    if (!m_fromModel && m_model)
        m_model->setOVValue(m_key, value());
    if (change)
        change();
}

void PrefPopup::handleOVEvent(const OVEvent& event, OVBroadcasterInterface*)
{
    if (isKeyChangeOf(event, m_key))
        show(event.getNamedParameter(QStringLiteral("value")));
}
