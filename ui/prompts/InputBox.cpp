#include "ui/prompts/InputBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <limits>

#include "ui/platform/Cp932.h"
#include "ui/look/DialogLook.h"
#include "ui/prompts/InsertionRules.h"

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
  // A paste or a commit that would pass the limit is cut to it.
  new InsertionRules(edit_, {[maxBytes](const QString& kept) {
                               const int length = Cp932Length(kept);
                               if (length < 0) return -1;
                               return maxBytes < 0 ? std::numeric_limits<int>::max() : maxBytes - length;
                             }});
  edit_->setText(initial);
  edit_->selectAll();
  edit_->setMinimumWidth(320);
  // OK is the default; a button that takes the focus shows the default
  // frame while it has it, since Enter then presses that button.
  ok_->setDefault(true);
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

void InputBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) CenterWithoutShownParent(this);
}

QString InputBox::value() const { return edit_->text(); }

}  // namespace kr::ui
