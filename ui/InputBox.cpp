#include "ui/InputBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/Cp932.h"
#include "ui/DialogLook.h"

namespace kr::ui {

InputBox::InputBox(QWidget* parent, const QString& caption, const QString& prompt,
                   const QString& initial, int maxBytes)
    : QDialog(parent),
      prompt_(new QLabel(prompt, this)),
      edit_(new QLineEdit(this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this)) {
  setObjectName(QStringLiteral("InputBox"));
  setWindowTitle(caption);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  edit_->setObjectName(QStringLiteral("InputBoxEdit"));
  // A screen reader names the field by the question it answers.
  edit_->setAccessibleName(prompt);
  // Answers may be longer than a cell takes when typed; only the box's own
  // limit applies. Control characters are refused, as in the cells.
  edit_->setValidator(new Cp932Validator(maxBytes, edit_));
  edit_->setText(initial);
  edit_->selectAll();
  edit_->setMinimumWidth(320);
  ok_->setDefault(true);
  ok_->setAutoDefault(true);
  cancel_->setAutoDefault(false);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(prompt_);
  layout->addWidget(edit_);
  layout->addLayout(buttons);
  KeepFixedSize(this);
  edit_->setFocus();
}

QString InputBox::value() const { return edit_->text(); }

}  // namespace kr::ui
