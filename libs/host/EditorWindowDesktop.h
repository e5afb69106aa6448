#pragma once

/** What the editor window needs of the system's desktop before a window opens there. */
namespace EditorWindow::Desktop
{
    void prepare();
}
