// The contents of the frame's panes; a pane without contents keeps its notice.
#include "app/ui/empty_pane.h"
#include "app/ui/engine_bar.h"
#include "app/ui/main_frame.h"
#include "engine/ui/engine_info_bar.h"
#include "platform/command_ids.h"

void CMainFrame::FillPanes() {
    auto put = [this](unsigned id, auto* contents) { m_panes.at(id)->SetContents(contents, contents); };
    put(platform::ID_PANE_ANALYSIS, new CEngineInfoBar);
    put(platform::ID_PANE_ENGINE_OUTPUT, new CEngineBar);
}
