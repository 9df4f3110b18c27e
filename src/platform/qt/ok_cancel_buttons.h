#pragma once
// The OK and Cancel buttons of the program's small dialogs, in one row.
class QDialog;
class QDialogButtonBox;

namespace platform {

// A row of "确定" and "取消" for the dialog (object names okButton and cancelButton, which the
// tests press) that accepts or rejects it; the caller places the row in its layout.
QDialogButtonBox* OkCancelButtons(QDialog* dialog);

}  // namespace platform
