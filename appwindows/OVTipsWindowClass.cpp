/*
 * Holds a window's tips file and passes file and tip changes on to its subclass's hooks.
 */
#include "appwindows/OVTipsWindowClass.h"

#include "appwindows/OVTipRecord.h"
#include "appwindows/OVTipsFile.h"
#include "platform/RuntimeException.h"

OVTipsWindowClass::OVTipsWindowClass(Kind kind) : WindowMenuWindow(kind)
{
}

OVTipsWindowClass::~OVTipsWindowClass() = default;

void OVTipsWindowClass::setFile(std::shared_ptr<OVTipsFile> file)
{
    myFile = std::move(file);
    // The file is stored before the title is taken, so FileChanged can also reach it through
    // File().
    setTitle(platform::deref(myFile.get(), "tips file").File().name());
    FileChanged(myFile);
}

void OVTipsWindowClass::ShowTip(const std::shared_ptr<OVTipRecord>& tip)
{
    TipChanged(tip);
}
