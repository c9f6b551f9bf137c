/*
 * Lays out a small fixed-size box by coordinates instead of a Qt layout. The units that scale
 * those coordinates are built from the dialog's font, so the font has to be set before them;
 * AddText uses the same units for both text lines.
 */
#include "ui/about_dlg.h"

#include <QLabel>
#include <QPushButton>

#include "ui/app_icon.h"
#include "ui/dialog_units.h"
#include "ui/ui_font.h"

namespace {

QLabel* AddText(QDialog* dialog, const DialogUnits& units, const QString& text, int y) {
  auto* label = new QLabel(text, dialog);
  label->setTextFormat(Qt::PlainText);
  label->setGeometry(units.Rect(40, y, 119, 8));
  return label;
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("关于 Velbrin"));
  setFont(DialogFont(9));
  const DialogUnits units(font());
  setFixedSize(units.X(235), units.Y(55));

  auto* icon = new QLabel(this);
  const QRect iconRect = units.Rect(11, 17, 20, 20);
  icon->setGeometry(iconRect);
  // The smaller side is asked for so that the square picture fits the label even if units of width
  // and height scale differently.
  icon->setPixmap(AppIcon().pixmap(qMin(iconRect.width(), iconRect.height())));
  AddText(this, units, QStringLiteral("Velbrin %1 版").arg(QStringLiteral(VELBRIN_VERSION)), 10);
  AddText(this, units, QStringLiteral("CD音轨转换工具"), 25);

  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setObjectName(QStringLiteral("okButton"));
  ok->setGeometry(units.Rect(178, 7, 50, 14));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
