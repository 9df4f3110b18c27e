#pragma once
// The score curve pane: the engine scores of the main game over its plies, one line per side
// (red's red, black's blue), the cloud book's scores as a second pair of lines when there are
// any, a marker at the shown ply, the scale on the wheel, the ply and score under a click in the
// status bar, and a jump to a ply on a double-click.
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "play/curve_geometry.h"

class CChessCurveBar : public QWidget, public platform::MessageTarget {
public:
    struct Links {
        std::function<int()> engineSides;                    // the controller's engine sides
        std::function<void(const std::string&)> showStatus;  // status-bar pane 7 (GBK)
        std::function<void(int ply)> gotoPly;                // the board view's go-to-ply request
        std::function<bool()> mainWindowMinimised;
    };

    explicit CChessCurveBar(Links links, QWidget* parent = nullptr);

    platform::LResult OnMessage(platform::Message& message) override;

    // The cloud book's scores of the game: word 0 is 1 while they are valid; word i the score of
    // the position before move i. Empty: no cloud curve.
    void SetCloudCurve(std::vector<int> words);

    int Scale() const { return m_nScale; }
    int Count() const { return m_nCount; }
    int MarkerPly() const { return m_nMarkerPly; }
    curve::CurveGeometry Geometry() const;
    // The scale labels' column at the pane's left edge; the grid starts after it.
    int LabelColumnWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    platform::LResult OnCurveUpdate(platform::WParam game);
    platform::LResult OnCurveCursor(int plyCounter);

    Links m_links;
    std::vector<int> m_scores;  // a copy of the game's scores, ply 0 to the count
    std::vector<int> m_cloud;
    int m_nCount = 0;
    int m_nStartSide = 1;
    int m_nEngineSides = 0;
    int m_nScale = curve::kFirstScale;
    int m_nMarkerPly = 1;
};
