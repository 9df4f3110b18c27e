#pragma once
// The piece-set manager: the user's own piece sets (at most ten) in a grid, a button that adds
// the folder of a chosen picture file and one that removes the chosen row. Every change goes to
// "setting.ini" at once; the piece-set menu shows the sets when the main frame builds it.
#include <QDialog>

#include <functional>
#include <optional>
#include <string>

#include "view/piece_set_files.h"

class QTableWidget;

// A picture file chosen in the open dialog (GBK path) with the format of the filter it was
// chosen through.
struct ChosenPieceFile {
    std::string path;
    PictureFormat format = PictureFormat::None;
};

class CPieceManageDlg : public QDialog {
public:
    // chooseFile: the open-file dialog by default.
    explicit CPieceManageDlg(QWidget* parent = nullptr,
                             std::function<std::optional<ChosenPieceFile>()> chooseFile = nullptr);

    QTableWidget* Grid() const { return m_grid; }

    void LoadGrid();
    void OnAddSet();
    void OnRemoveSet();
    void OnGridItemChanged(int row, int column);

private:
    int GridWidth() const;

    QTableWidget* m_grid;
    std::function<std::optional<ChosenPieceFile>()> m_chooseFile;
    int m_row = -1;
    int m_column = -1;
};
