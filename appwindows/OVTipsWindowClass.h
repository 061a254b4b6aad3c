#pragma once

#include "shell/WindowMenuWindow.h"

#include <memory>

class OVTipRecord;
class OVTipsFile;

// The base of every window that works on one tips file (the tips window and the tips
// editor): it holds the file, takes the tips folder's name as its title, and hands each
// request to show a tip to its subclass. A tips file finds its open window through this
// class. Subclasses hear the window's closing through WindowMenuWindow's Close hook.
class OVTipsWindowClass : public WindowMenuWindow {
    Q_OBJECT
public:
    explicit OVTipsWindowClass(Kind kind = Kind::Document);
    ~OVTipsWindowClass() override;

    // Null before setFile.
    std::shared_ptr<OVTipsFile> File() const { return myFile; }
    // Binds the window to the file: the title becomes the folder's name, then FileChanged.
    void setFile(std::shared_ptr<OVTipsFile> file);
    // Raises TipChanged with the tip (which may be null).
    void ShowTip(const std::shared_ptr<OVTipRecord>& tip);

protected:
    virtual void FileChanged(const std::shared_ptr<OVTipsFile>& /*file*/) {}
    virtual void TipChanged(const std::shared_ptr<OVTipRecord>& /*tip*/) {}

private:
    std::shared_ptr<OVTipsFile> myFile;
};
