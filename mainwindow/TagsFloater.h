#pragma once

#include "shell/WindowMenuWindow.h"

struct AppServices;
class HMTagListbox;

// The Tags window: every tag of the main view with its last use and total time, in one tag
// list that fills the window. One instance, made when first asked for and shown from the
// Window menu's Tag Summary item, which stands for it in that menu. It keeps its position
// between openings, never its size. A click on a row only selects: the window owns no tag
// states, so nothing here switches a tag.
class TagsFloater final : public WindowMenuWindow {
    Q_OBJECT
public:
    TagsFloater();
    ~TagsFloater() override;

    // The one instance, made and shown when none is open.
    static TagsFloater& instance();
    // The open instance, or nullptr.
    static TagsFloater* existing();
    // Hands the application its show and close commands for this window.
    static void install(AppServices& services);

    HMTagListbox& tagslist() const { return *m_list; }

    static QString kTags();

protected:
    void Open() override;
    void Close() override;
    void Activate() override;
    void Deactivate() override;
    bool AlwaysInMenu() override { return true; }

private:
    void Layout();
    void CreateControls();
    void tagslist_Open();

    HMTagListbox* m_list = nullptr;
};
