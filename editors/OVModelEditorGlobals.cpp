/*
 * The binding steps shared by all bound editors. AttachEditorsToModel and OpenEditor bind editors,
 * and FromModel loads a value. VisibleValueChanged commits a change while the editor is deaf, so
 * the model's echo is not written back into it. handleEventForMe applies the model's events and
 * keeps the window's modified mark. Window helpers for the toolbar, a screenshot and the save
 * question follow.
 */
#include "editors/OVModelEditorGlobals.h"

#include "core/OVEvent.h"
#include "core/OVException.h"
#include "core/OVFolderItemExtensions.h"
#include "core/OVLog.h"
#include "editors/OVModelEditorInterface.h"
#include "editors/OVRecordRectInterface.h"
#include "platform/RuntimeException.h"
#include "platform/SpecialFolder.h"
#include "platform/Window.h"
#include "records/OVModel.h"
#include "shell/SaveChangesQuestion.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryFile>
#include <QToolBar>
#include <QWidget>

namespace OVModelEditorGlobals {

namespace {

bool sameText(const QString& a, const QString& b)
{
    // Keys match without regard to case, so "Name" matches "name".
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Deaf for the length of one commit, and listening again however the commit ends.
class DeafScope final {
public:
    // The flag is restored in the destructor, so an exception thrown during the commit still
    // leaves the editor listening.
    explicit DeafScope(OVModelEditorInterface& editor) : m_editor(editor) { m_editor.setDontListen(true); }
    ~DeafScope() { m_editor.setDontListen(false); }
    DeafScope(const DeafScope&) = delete;
    DeafScope& operator=(const DeafScope&) = delete;

private:
    OVModelEditorInterface& m_editor;
};

OVRecordRectInterface* recordRectOf(QWidget* widget)
{
    // A top-level control has no parent widget; null gives null.
    return widget ? dynamic_cast<OVRecordRectInterface*>(widget) : nullptr;
}

} // namespace

int controlIndex(const QWidget& control)
{
    const QVariant index = control.property(kControlIndexProperty);
    // An absent property gives -1, which OpenEditor treats like index 0.
    return index.isValid() ? index.toInt() : -1;
}

void AttachEditorsToModel(QWidget& window, const std::shared_ptr<OVModel>& model)
{
    // findChildren searches all descendants. An editor or rect that already has a model keeps it.
    const auto controls = window.findChildren<QWidget*>();
    for (QWidget* control : controls) {
        // A control that is both an editor and a record rect is handled only as an editor.
        if (auto* editor = dynamic_cast<OVModelEditorInterface*>(control)) {
            if (!editor->OVmodel()) {
                editor->setOVmodel(model);
                editor->setReadyForUser(true);
            }
        } else if (auto* rect = recordRectOf(control)) {
            if (!rect->model())
                rect->setModel(model);
        }
    }
}

void OpenEditor(OVModelEditorInterface& editor)
{
    QWidget* control = editor.editorWidget();
    // The key falls back in order: an explicit key, then the design-time default, then the object
    // name unless the editor is a container. Each setOVkey loads the value for the new key.
    if (editor.OVkey().isEmpty())
        editor.setOVkey(editor.KeyNameDefault());
    if (editor.OVkey().isEmpty() && !editor.isContainerEditor())
        editor.setOVkey(control->objectName());
    if (editor.OVmodel())
        editor.setReadyForUser(true);
    OVRecordRectInterface* rect = recordRectOf(control->parentWidget());
    // Only layout controls (index absent or 0) and containers join the rect; members made at run
    // time, with index 1 and up, do not.
    if (rect && (editor.isContainerEditor() || controlIndex(*control) < 1))
        editor.setRecordEditor(rect);
}

QVariant FromModelValue(OVModelEditorInterface& editor)
{
    const std::shared_ptr<OVModel> model = editor.OVmodel();
    if (editor.OVkey().isEmpty() || !model)
        return {};
    // Reading a value also refreshes the window's mark from the model.
    setModified(editor.parentWindow(), model->modified());
    return model->OVValue(editor.OVkey());
}

void FromModel(OVModelEditorInterface& editor)
{
    editor.setOVValue(FromModelValue(editor));
}

void ToModel(OVModelEditorInterface& editor)
{
    // The model's listeners may drop the editor's hold on it while it broadcasts.
    const std::shared_ptr<OVModel> model = editor.OVmodel();
    // With no model, platform::deref reports the missing "model".
    platform::deref(model.get(), "model").setOVValue(editor.OVkey(), editor.OVValue());
}

void VisibleValueChanged(OVModelEditorInterface& editor)
{
    // Deaf while the rect and the model are updated, so the model's key-changed echo does not
    // rewrite the editor. The modified mark is still updated for that echo.
    DeafScope deaf(editor);
    if (!editor.readyForUser())
        return;
    // The rect gets the value first, even when the model is absent or not ready.
    if (OVRecordRectInterface* rect = editor.recordEditor())
        rect->setField(editor.OVkey(), editor.OVValue());
    const std::shared_ptr<OVModel> model = editor.OVmodel();
    if (model && model->readyForUser)
        ToModel(editor);
}

void handleEventForMe(OVModelEditorInterface& editor, const OVEvent& event, OVBroadcasterInterface* sender)
{
    const std::shared_ptr<OVModel> model = editor.OVmodel();
    // Only events whose sender is the present model count, so a model bound earlier is ignored.
    if (!model || sender != model.get())
        return;
    if (event.is(OVModel::kModelKeyChanged)) {
        const QString key = event.getNamedParameter(OVModel::kKeyParameter).toString();
        if (!sameText(key, editor.OVkey()))
            return;
        if (!editor.dontListen()) {
            // The event's own value is used when it carries one; otherwise the value is read from
            // the model.
            const QVariant value = event.hasNamedParameter(OVModel::kValueParameter)
                                       ? event.getNamedParameter(OVModel::kValueParameter)
                                       : FromModelValue(editor);
            editor.setOVValue(value);
            if (OVRecordRectInterface* rect = editor.recordEditor())
                rect->setField(key, value);
        }
        // Under save mode 1 the mark is left alone; other modes copy the model's modified state.
        if (model->savemode() != 1)
            setModified(editor.parentWindow(), model->modified());
    } else if (event.is(OVModel::kModelSaved)) {
        if (model->savemode() != 1)
            setModified(editor.parentWindow(), false);
    }
}

bool modified(const QWidget* window)
{
    // Our windows keep the mark themselves and show it only where it means unsaved work.
    if (const auto* own = qobject_cast<const platform::Window*>(window))
        return own->isModified();
    return window && window->isWindowModified();
}

void setModified(QWidget* window, bool value)
{
    if (auto* own = qobject_cast<platform::Window*>(window))
        own->setModified(value);
    else if (window)
        window->setWindowModified(value);
}

namespace {

QToolBar& toolbarOf(const QWidget& window)
{
    // Takes the first QToolBar found among all descendants.
    return platform::deref(window.findChild<QToolBar*>(), "toolbar");
}

QString pictureName(const platform::Window& window)
{
    return window.title().isEmpty() ? QStringLiteral("Untitled Window") : window.title();
}

// The window's picture at the window's own size, as a JPEG in a temporary file that is kept.
QString writePictureFile(platform::Window& window)
{
    // The image starts white and then gets the window's grab drawn over it; RGB32 has no alpha,
    // which suits JPEG.
    QImage picture(window.width(), window.height(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.drawPixmap(0, 0, window.grab());
    }
    QTemporaryFile file(platform::SpecialFolder::temporary().path() +
                        QStringLiteral("/hourmark-picture-XXXXXX.jpg"));
    // The file is kept so it can be moved to the Desktop; it is removed only when writing fails.
    file.setAutoRemove(false);
    if (!file.open() || !picture.save(&file, "JPEG")) {
        file.remove();
        throw OVException(QStringLiteral("Problem saving the screenshot"));
    }
    file.close();
    return file.fileName();
}

} // namespace

bool ToolbarVisible(const QWidget& window)
{
    return toolbarOf(window).isVisibleTo(&window);
}

void setToolbarVisible(QWidget& window, bool visible)
{
    toolbarOf(window).setVisible(visible);
}

void savePicture(platform::Window& window)
{
    QString name;
    // Every failure goes to OVLog::process with the name in its location. A failure while writing
    // the file comes before the name is read, so the location then ends with an empty name.
    try {
        const QString path = writePictureFile(window);
        name = pictureName(window);
        const auto moved = OVFolderItemExtensions::MoveFileSafelyTo(
            platform::FolderItem(path), platform::SpecialFolder::desktop(), name + QStringLiteral(".jpg"));
        // When the move fails, the temporary file is deleted before the error is raised.
        if (!moved || !moved->exists()) {
            QFile::remove(path);
            throw OVException(QStringLiteral("Problem saving the screenshot"));
        }
    } catch (...) {
        OVLog::process(std::current_exception(), QStringLiteral("OVModelEditorGlobals.savePicture ") + name);
    }
}

int ShowStandardSaveChanges(platform::Window& window, bool saveAs)
{
    return SaveChangesQuestion::ask(window, saveAs);
}

} // namespace OVModelEditorGlobals
