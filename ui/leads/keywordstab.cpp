#include "leads/keywordstab.h"

#include "common/guard.h"
#include "common/icons.h"
#include "leads/keyworddialog.h"
#include "leads/leadscontroller.h"
#include "leads/vocabulary.h"
#include <QLineEdit>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Leads {

QString leadCountText(int count)
{
    return count == 1 ? QStringLiteral("1 lead") : QStringLiteral("%1 leads").arg(count);
}

namespace {

QPushButton *addButton(QObject *owner, const std::function<void()> &onClick)
{
    auto *button =
        new QPushButton(Common::Icons::icon(QStringLiteral("plus"), Qt::white), QObject::tr("Add Keyword"));
    button->setProperty("variant", "primary");
    button->setAccessibleName(button->text());
    QObject::connect(button, &QPushButton::clicked, owner, onClick);
    return button;
}

} // namespace

KeywordsTab::KeywordsTab(LeadsController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_pages(new QStackedWidget), m_grid(new QGridLayout)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *head = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    auto *title = new QLabel(tr("Keywords"));
    title->setProperty("role", "heading");
    auto *subtitle = new QLabel(tr("Organize leads with custom tags"));
    subtitle->setProperty("role", "muted");
    titles->addWidget(title);
    titles->addWidget(subtitle);
    head->addLayout(titles, 1);
    head->addWidget(addButton(this, [this] { openDialog(); }));
    layout->addLayout(head);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *gridPage = new QWidget;
    auto *gridOuter = new QVBoxLayout(gridPage);
    m_grid->setSpacing(12);
    gridOuter->addLayout(m_grid);
    gridOuter->addStretch(1);
    scroll->setWidget(gridPage);
    m_pages->addWidget(scroll);

    auto *empty = new QWidget;
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch(1);
    auto *emptyTitle = new QLabel(tr("No keywords yet"));
    emptyTitle->setProperty("role", "heading");
    emptyLayout->addWidget(emptyTitle, 0, Qt::AlignHCenter);
    auto *emptyText = new QLabel(tr("Create keywords to categorize your leads"));
    emptyText->setProperty("role", "muted");
    emptyLayout->addWidget(emptyText, 0, Qt::AlignHCenter);
    emptyLayout->addWidget(addButton(this, [this] { openDialog(); }), 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    m_pages->addWidget(empty);
    layout->addWidget(m_pages, 1);
    refresh();
}

void KeywordsTab::refresh()
{
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    const auto &keywords = m_controller.keywords();
    for (int i = 0; i < keywords.size(); ++i)
        m_grid->addWidget(card(i), i / 3, i % 3);
    m_pages->setCurrentIndex(keywords.isEmpty() ? 1 : 0);
}

QWidget *KeywordsTab::card(int index)
{
    const LeadKeyword keyword = m_controller.keywords().at(index);
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("Card"));
    frame->setAccessibleName(keyword.name);
    auto *layout = new QVBoxLayout(frame);
    if (m_confirming == keyword.id) {
        auto *question = new QLabel(tr("Delete \"%1\"?").arg(keyword.name));
        question->setTextFormat(Qt::PlainText);
        question->setWordWrap(true);
        layout->addWidget(question);
        auto *buttons = new QHBoxLayout;
        auto *confirm = new QPushButton(tr("Delete"));
        confirm->setProperty("variant", "danger");
        confirm->setAccessibleName(tr("Delete %1").arg(keyword.name));
        connect(confirm, &QPushButton::clicked, this, [this, id = keyword.id] {
            m_confirming.clear();
            m_controller.deleteKeyword(id);
        });
        auto *cancel = new QPushButton(tr("Cancel"));
        cancel->setAccessibleName(cancel->text());
        connect(cancel, &QPushButton::clicked, this, [this] {
            m_confirming.clear();
            refresh();
        });
        buttons->addWidget(confirm);
        buttons->addWidget(cancel);
        layout->addLayout(buttons);
        QMetaObject::invokeMethod(cancel, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
        return frame;
    }
    auto *head = new QHBoxLayout;
    auto *dot = new QLabel(QStringLiteral("●"));
    dot->setStyleSheet(QStringLiteral("color: %1;").arg(keyword.color));
    head->addWidget(dot);
    auto *name = new QLabel(keyword.name);
    name->setTextFormat(Qt::PlainText);
    name->setProperty("role", "cardTitle");
    head->addWidget(name, 1);
    layout->addLayout(head);
    auto *count = new QLabel(leadCountText(keyword.leadCount));
    count->setProperty("role", "muted");
    layout->addWidget(count);
    auto *buttons = new QHBoxLayout;
    auto *edit = new QPushButton(tr("Edit"));
    edit->setAccessibleName(tr("Edit %1").arg(keyword.name));
    connect(edit, &QPushButton::clicked, this, [this, id = keyword.id] { openDialog(id); });
    auto *remove = new QPushButton(tr("Delete"));
    remove->setAccessibleName(tr("Delete %1").arg(keyword.name));
    connect(remove, &QPushButton::clicked, this, [this, id = keyword.id] {
        m_confirming = id;
        refresh();
    });
    buttons->addWidget(edit);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    return frame;
}

void KeywordsTab::openDialog(const QString &keywordId)
{
    QString name;
    QString color = kDefaultLeadColor;
    for (const LeadKeyword &keyword : m_controller.keywords()) {
        if (keyword.id == keywordId) {
            name = keyword.name;
            color = keyword.color;
        }
    }
    if (m_dialog)
        m_dialog->dismiss();
    m_dialog = new KeywordDialog(name, color, !keywordId.isEmpty(), this);
    connect(m_dialog, &KeywordDialog::submitted, this,
            [this, keywordId, dialog = m_dialog](const QString &newName, const QString &newColor) {
                save(dialog, keywordId, newName, newColor);
            });
    m_dialog->open(m_dialog->nameField());
}

QCoro::Task<void> KeywordsTab::save(QPointer<KeywordDialog> dialog, QString keywordId, QString name,
                                    QString color)
{
    const Common::ViewGuard<KeywordsTab> guard(this);
    const bool saved = co_await m_controller.saveKeyword(keywordId, name, color);
    if (guard)
        Common::ModalDialog::settle(dialog, saved);
}

} // namespace Leads
