#pragma once
// 帮助主题: the program's own help page (res/help/index.html in the program folder), opened in the
// desktop's browser; a missing page, or a desktop that cannot open it, is said in a box.
void OpenHelpTopics();
