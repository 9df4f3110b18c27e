#pragma once
// The league pane's widget: a tree of the league's settings, its schedule with the results so
// far and its standings, redrawn from the league flow's snapshot. A finished pairing's record
// opens when its item is chosen (not while a league runs). The main frame docks this widget.
#include <QIcon>
#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "league/league_runner.h"

// The end of a league: the report opens in the desktop's opener for its type, and the computer
// shuts down (in a minute, so it can still be cancelled) through an argument vector, no shell.
void OpenReportOnDesktop(const std::string& gbkPath);
void ShutDownComputer();

class CChessMatchBar : public QWidget {
    Q_OBJECT
public:
    CChessMatchBar(league::LeagueRunner& runner, std::function<void(const std::string& gbkPath)> openDocument,
                   QWidget* parent = nullptr);

    // Rebuilds the tree from the league's state.
    void Refresh();
    // How much wider the pane would have to be to show the standings whole (0 when it does).
    int LackingWidth() const;
    QTreeWidget& Tree() { return m_tree; }

private:
    void OnSelectionChanged();
    QTreeWidgetItem* Branch(const QString& text);
    QTreeWidgetItem* Item(QTreeWidgetItem* parent, const QString& text, int image) const;

    league::LeagueRunner& m_runner;
    std::function<void(const std::string&)> m_openDocument;
    QTreeWidget m_tree;
    std::vector<QIcon> m_icons;  // the tree's pictures, by their place in the strip
};
