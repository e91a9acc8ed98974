/*
 * Builds the create-or-edit form for one lead and turns its contents into a store request. The
 * constructor copies the lead's pain points and keywords into working lists, which the chip fields
 * edit locally. It then builds the header and a scrolling field page, and syncs the chips and
 * message buttons. save collects every field into a NewLead for a new lead or a LeadPatch for an
 * existing one, awaits the controller, and emits closed only on success. Keyword creation and
 * message saving also await the controller, and after each await the form touches its widgets only
 * while its guard still holds.
 */
#include "leads/leadform.h"

#include "common/choicerow.h"
#include "common/colorblock.h"
#include "common/guard.h"
#include "common/icons.h"
#include "common/theme.h"
#include "common/toasts.h"
#include "leads/chipfield.h"
#include "leads/leadscontroller.h"
#include "leads/vocabulary.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace Leads {

namespace {

// Gives the placeholder for the profile field per platform. Any value not listed, email included,
// falls back to the Reddit sample.
QString samplProfileFor(const QString &platform)
{
    if (platform == QLatin1String("x"))
        return QStringLiteral("https://x.com/username");
    if (platform == QLatin1String("linkedin"))
        return QStringLiteral("https://www.linkedin.com/in/username");
    if (platform == QLatin1String("custom"))
        return QStringLiteral("https://example.com/profile");
    return QStringLiteral("https://www.reddit.com/user/username");
}

// A trimmed text, or nothing when it is empty.
std::optional<QString> trimmedOrNothing(const QString &text)
{
    // Whitespace-only input counts as empty, so "   " becomes nullopt rather than an empty string.
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

QLabel *fieldLabel(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text);
    label->setProperty("role", "fieldLabel");
    label->setBuddy(buddy);
    // The accessible name drops the required marker, so "Name *" becomes "Name".
    buddy->setAccessibleName(QString(text).remove(QLatin1Char('*')).trimmed());
    return label;
}

// An icon is added only when withSymbols is set and the choice has a symbol. The form asks for
// symbols on the platform and status rows but not on priority.
Common::ChoiceRow *choices(const QList<Choice> &list, bool withSymbols)
{
    auto *row = new Common::ChoiceRow;
    for (const Choice &choice : list) {
        QPushButton *button = row->addChoice(choice.label, choice.value, choice.color);
        if (withSymbols && !choice.symbol.isEmpty())
            button->setIcon(Common::Icons::icon(choice.symbol, choice.color));
    }
    return row;
}

} // namespace

LeadForm::LeadForm(LeadsController &controller, std::optional<Lead> lead, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_lead(std::move(lead))
{
    // The form edits copies, and m_lead keeps the original so save can compare against it, as it
    // does for status.
    if (m_lead) {
        m_painPoints = m_lead->painPoints;
        m_keywords = m_lead->keywords;
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(buildHeader());
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(buildFields());
    layout->addWidget(scroll, 1);
    // Both refreshes read widgets that buildFields creates, so they must come after it.
    refreshChips();
    refreshMessageButtons();
    // Focus is deferred to the next event loop pass, once the form is in place. Because m_name is
    // the context object, the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, m_name, [this] { m_name->setFocus(); });
}

QWidget *LeadForm::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto *back = new QPushButton(
        Common::Icons::icon(QStringLiteral("arrow-left"), QColor(QLatin1String(Common::Colors::kText))),
        QString());
    back->setAccessibleName(tr("Back"));
    back->setToolTip(tr("Back"));
    back->setProperty("variant", "ghost");
    // Back and Cancel both only emit closed, so unsaved edits are discarded.
    connect(back, &QPushButton::clicked, this, &LeadForm::closed);
    row->addWidget(back);
    auto *titles = new QVBoxLayout;
    auto *title = new QLabel(m_lead ? tr("Edit Lead") : tr("New Lead"));
    title->setProperty("role", "title");
    auto *subtitle =
        new QLabel(m_lead ? tr("Update lead information") : tr("Add a new lead to your pipeline"));
    subtitle->setProperty("role", "muted");
    titles->addWidget(title);
    titles->addWidget(subtitle);
    row->addLayout(titles, 1);
    auto *cancel = new QPushButton(tr("Cancel"));
    cancel->setAccessibleName(cancel->text());
    connect(cancel, &QPushButton::clicked, this, &LeadForm::closed);
    row->addWidget(cancel);
    m_submit = new QPushButton(m_lead ? tr("Update Lead") : tr("Create Lead"));
    m_submit->setProperty("variant", "primary");
    m_submit->setAccessibleName(m_submit->text());
    // The returned task is not awaited. save's own m_saving flag keeps a second click from
    // starting another save.
    connect(m_submit, &QPushButton::clicked, this, [this] { save(); });
    row->addWidget(m_submit);
    return header;
}

QWidget *LeadForm::buildFields()
{
    auto *page = new QWidget;
    auto *form = new QVBoxLayout(page);
    form->setSpacing(8);
    const auto add = [form](QLabel *label, QWidget *field) {
        form->addWidget(label);
        form->addWidget(field);
        form->addSpacing(6);
    };

    m_error = new QLabel;
    m_error->setProperty("role", "error");
    m_error->setAccessibleName(tr("Form error"));
    m_error->hide();
    form->addWidget(m_error);

    m_name = new QLineEdit(m_lead ? m_lead->name : QString());
    m_name->setPlaceholderText(tr("Lead name or company..."));
    add(fieldLabel(tr("Name *"), m_name), m_name);
    // Enter in the name field submits the form, just like the submit button.
    connect(m_name, &QLineEdit::returnPressed, this, [this] { save(); });

    m_platform = choices(platforms(), true);
    m_platform->setAccessibleName(tr("Platform"));
    auto *platformLabel = new QLabel(tr("Platform"));
    platformLabel->setProperty("role", "fieldLabel");
    add(platformLabel, m_platform);
    connect(m_platform, &Common::ChoiceRow::chosen, this,
            [this](const QVariant &value) { choosePlatform(value.toString()); });

    m_profile = new QLineEdit(m_lead ? m_lead->profileUrl.value_or(QString()) : QString());
    m_profileLabel = fieldLabel(tr("Profile URL"), m_profile);
    add(m_profileLabel, m_profile);
    // textEdited fires only for user edits, not for the text set at construction, so loading a
    // lead never overrides its stored platform. A URL that platformFromProfileUrl does not
    // recognise leaves the current choice alone.
    connect(m_profile, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString recognised = platformFromProfileUrl(text);
        if (!recognised.isEmpty())
            choosePlatform(recognised);
    });

    m_email = new QLineEdit(m_lead ? m_lead->email.value_or(QString()) : QString());
    m_email->setPlaceholderText(QStringLiteral("name@example.com"));
    m_emailLabel = fieldLabel(tr("Email (optional)"), m_email);
    add(m_emailLabel, m_email);

    m_phone = new QLineEdit(m_lead ? m_lead->phone.value_or(QString()) : QString());
    m_phone->setPlaceholderText(QStringLiteral("+1 (555) 000-0000"));
    add(fieldLabel(tr("Phone (optional)"), m_phone), m_phone);

    m_source = new QLineEdit(m_lead ? m_lead->sourceDetail.value_or(QString()) : QString());
    m_source->setPlaceholderText(tr("Where did you find this lead? e.g. r/startups thread"));
    add(fieldLabel(tr("Source Detail"), m_source), m_source);

    m_painField = new ChipField(tr("Pain Points / Problems"), tr("Type and press Enter..."));
    auto *painLabel = new QLabel(tr("Pain Points / Problems"));
    painLabel->setProperty("role", "fieldLabel");
    add(painLabel, m_painField);
    connect(m_painField, &ChipField::entered, this, &LeadForm::addPainPoint);
    // An out-of-range index removes nothing, but the chips are redrawn regardless. The keyword
    // field's handler below follows the same rule.
    connect(m_painField, &ChipField::removeRequested, this, [this](int index) {
        if (index >= 0 && index < m_painPoints.size())
            m_painPoints.removeAt(index);
        refreshChips();
    });

    m_notes = new QPlainTextEdit(m_lead ? m_lead->notes.value_or(QString()) : QString());
    m_notes->setPlaceholderText(tr("Additional notes about this lead..."));
    // The height is three text lines plus fixed padding. Tab moves focus onward instead of
    // inserting a tab character.
    m_notes->setFixedHeight(3 * m_notes->fontMetrics().lineSpacing() + 20);
    m_notes->setTabChangesFocus(true);
    add(fieldLabel(tr("Notes"), m_notes), m_notes);

    // The drafted message with its own save and copy.
    auto *messageBox = new QWidget;
    auto *messageLayout = new QVBoxLayout(messageBox);
    messageLayout->setContentsMargins(0, 0, 0, 0);
    auto *hint = new QLabel(tr("Draft a message to send to this lead"));
    hint->setProperty("role", "muted");
    auto *generate = new QPushButton(
        Common::Icons::icon(QStringLiteral("sparkles"), QColor(QLatin1String(Common::Colors::kMuted))),
        tr("Generate with AI"));
    // This button always stays disabled; its tooltip and accessible description say why.
    generate->setEnabled(false);
    generate->setToolTip(tr("Coming soon in a future update"));
    generate->setAccessibleName(generate->text());
    generate->setAccessibleDescription(generate->toolTip());
    auto *hintRow = new QHBoxLayout;
    hintRow->addWidget(hint, 1);
    hintRow->addWidget(generate);
    messageLayout->addLayout(hintRow);
    m_message = new QPlainTextEdit(m_lead ? m_lead->leadMessage.value_or(QString()) : QString());
    m_message->setPlaceholderText(tr("Write or generate a personalized message for this lead..."));
    m_message->setFixedHeight(5 * m_message->fontMetrics().lineSpacing() + 20);
    m_message->setTabChangesFocus(true);
    m_message->setAccessibleName(tr("Lead Message"));
    messageLayout->addWidget(m_message);
    auto *messageButtons = new QHBoxLayout;
    m_charCount = new QLabel;
    m_charCount->setProperty("role", "muted");
    messageButtons->addWidget(m_charCount, 1);
    // Only an existing lead can save its message on its own. For a new lead, the message goes in
    // with the create request and m_saveMessage stays null.
    if (m_lead) {
        // It starts as Saved and disabled because the text still equals the stored message.
        m_saveMessage = new QPushButton(tr("Saved"));
        m_saveMessage->setEnabled(false);
        m_saveMessage->setAccessibleName(tr("Save Message"));
        connect(m_saveMessage, &QPushButton::clicked, this, [this] { saveMessage(); });
        messageButtons->addWidget(m_saveMessage);
    }
    m_copy = new QPushButton(tr("Copy"));
    m_copy->setAccessibleName(tr("Copy message"));
    connect(m_copy, &QPushButton::clicked, this, [this] {
        // Copies the trimmed text, the same text the character count measures.
        QApplication::clipboard()->setText(m_message->toPlainText().trimmed());
        m_controller.toasts().success(tr("Copied to clipboard"));
    });
    messageButtons->addWidget(m_copy);
    messageLayout->addLayout(messageButtons);
    // The initial text is set before this connection exists, so only later edits re-enable the
    // save button.
    connect(m_message, &QPlainTextEdit::textChanged, this, [this] {
        if (m_saveMessage) {
            m_saveMessage->setText(tr("Save Message"));
            m_saveMessage->setEnabled(true);
        }
        refreshMessageButtons();
    });
    auto *messageLabel = new QLabel(tr("Lead Message"));
    messageLabel->setProperty("role", "fieldLabel");
    add(messageLabel, messageBox);

    m_status = choices(statuses(), true);
    m_status->setAccessibleName(tr("Status"));
    // A new lead starts with the new status and, below, medium priority; an existing lead shows
    // its stored values.
    m_status->setCurrentValue(m_lead ? m_lead->status : QStringLiteral("new"));
    auto *statusLabel = new QLabel(tr("Status"));
    statusLabel->setProperty("role", "fieldLabel");
    add(statusLabel, m_status);

    m_priority = choices(priorities(), false);
    m_priority->setAccessibleName(tr("Priority"));
    m_priority->setCurrentValue(m_lead ? m_lead->priority : QStringLiteral("medium"));
    auto *priorityLabel = new QLabel(tr("Priority"));
    priorityLabel->setProperty("role", "fieldLabel");
    add(priorityLabel, m_priority);

    // A new lead starts with kDefaultLeadColor; an existing lead keeps its own colour.
    m_color = new Common::ColorBlock(swatches(), m_lead ? m_lead->color : kDefaultLeadColor,
                                     Common::ColorBlock::Options{false, false});
    m_color->setAccessibleName(tr("Color"));
    auto *colorLabel = new QLabel(tr("Color"));
    colorLabel->setProperty("role", "fieldLabel");
    add(colorLabel, m_color);

    m_keywordField = new ChipField(tr("Keywords"), tr("Type + Enter..."));
    auto *keywordLabel = new QLabel(tr("Keywords"));
    keywordLabel->setProperty("role", "fieldLabel");
    add(keywordLabel, m_keywordField);
    connect(m_keywordField, &ChipField::entered, this, [this](const QString &text) { addKeyword(text); });
    connect(m_keywordField, &ChipField::removeRequested, this, [this](int index) {
        if (index >= 0 && index < m_keywords.size())
            m_keywords.removeAt(index);
        refreshChips();
    });
    form->addStretch(1);

    // Must run last because it touches the profile and email widgets, which are created after the
    // platform row. A new lead defaults to reddit.
    choosePlatform(m_lead ? m_lead->platform : QStringLiteral("reddit"));
    return page;
}

void LeadForm::choosePlatform(const QString &platform)
{
    m_platform->setCurrentValue(platform);
    // The email platform hides the profile field and changes the email label to the required form.
    const bool email = platform == QLatin1String("email");
    m_profileLabel->setVisible(!email);
    m_profile->setVisible(!email);
    m_profile->setPlaceholderText(samplProfileFor(platform));
    m_emailLabel->setText(email ? tr("Email *") : tr("Email (optional)"));
}

void LeadForm::addPainPoint(const QString &text)
{
    // Duplicates are found ignoring case: after "Slow support", entering "slow SUPPORT" adds
    // nothing.
    const bool known = std::any_of(m_painPoints.begin(), m_painPoints.end(), [&](const QString &point) {
        return point.compare(text, Qt::CaseInsensitive) == 0;
    });
    if (!known)
        m_painPoints.append(text);
    refreshChips();
}

// The text is taken by value so it stays alive across the suspension at co_await.
QCoro::Task<void> LeadForm::addKeyword(QString text)
{
    const Common::ViewGuard<LeadForm> guard(this);
    std::optional<KeywordTag> tag;
    // An existing keyword with the same name, ignoring case, is reused instead of creating
    // another.
    for (const LeadKeyword &keyword : m_controller.keywords()) {
        if (keyword.name.compare(text, Qt::CaseInsensitive) == 0) {
            tag = KeywordTag{keyword.id, keyword.name, keyword.color};
            break;
        }
    }
    if (!tag) {
        // The input is disabled while the keyword is being created, so no second entry can start
        // meanwhile.
        m_keywordField->input()->setEnabled(false);
        tag = co_await m_controller.createKeywordFromForm(text);
        // If the form went away during the await, it returns before touching any widget.
        if (!guard)
            co_return;
        m_keywordField->input()->setEnabled(true);
        m_keywordField->input()->setFocus();
    }
    // A failed creation leaves tag empty, so nothing is added. A keyword already attached, matched
    // by id, is not added twice.
    if (tag && std::none_of(m_keywords.begin(), m_keywords.end(),
                            [&](const KeywordTag &k) { return k.id == tag->id; }))
        m_keywords.append(*tag);
    refreshChips();
}

void LeadForm::refreshChips()
{
    QList<ChipField::Chip> pains;
    for (const QString &point : std::as_const(m_painPoints))
        pains.append({point, QColor()});
    m_painField->setChips(pains);
    QList<ChipField::Chip> keywords;
    for (const KeywordTag &keyword : std::as_const(m_keywords))
        keywords.append({keyword.name, QColor(keyword.color)});
    m_keywordField->setChips(keywords);
}

void LeadForm::refreshMessageButtons()
{
    const QString trimmed = m_message->toPlainText().trimmed();
    m_copy->setVisible(!trimmed.isEmpty());
    m_charCount->setVisible(!trimmed.isEmpty());
    // Counts trimmed characters, so "  hi  " shows "2 chars".
    m_charCount->setText(tr("%1 chars").arg(trimmed.size()));
}

QCoro::Task<void> LeadForm::saveMessage()
{
    // The button exists only for an existing lead, so this early return also keeps m_saveMessage
    // from being null below.
    if (!m_lead)
        co_return;
    const Common::ViewGuard<LeadForm> guard(this);
    m_saveMessage->setEnabled(false);
    const bool saved =
        co_await m_controller.saveMessage(m_lead->id, trimmedOrNothing(m_message->toPlainText()));
    if (!guard)
        co_return;
    // On success the button reads Saved and stays disabled until the next edit. On failure it is
    // re-enabled so the user can retry.
    m_saveMessage->setText(saved ? tr("Saved") : tr("Save Message"));
    m_saveMessage->setEnabled(!saved);
}

QCoro::Task<void> LeadForm::save()
{
    // Blocks re-entry while a save is awaiting, since both the submit button and Enter in the name
    // field call save.
    if (m_saving)
        co_return;
    const QString name = m_name->text().trimmed();
    // A blank name stops here before m_saving is set, so the form stays usable.
    if (name.isEmpty()) {
        m_error->setText(tr("Lead name is required"));
        m_error->show();
        m_name->setFocus();
        co_return;
    }
    m_error->hide();
    const Common::ViewGuard<LeadForm> guard(this);
    m_saving = true;
    m_submit->setEnabled(false);
    m_submit->setText(tr("Saving..."));
    // Only keyword ids go to the store; the tags themselves stay local for the chips.
    QStringList keywordIds;
    for (const KeywordTag &keyword : std::as_const(m_keywords))
        keywordIds.append(keyword.id);
    const QString platform = m_platform->currentValue().toString();
    const QString statusValue = m_status->currentValue().toString();
    bool saved = false;
    // m_lead decides between creating a lead and patching one.
    if (!m_lead) {
        NewLead lead;
        lead.name = name;
        lead.platform = platform;
        lead.profileUrl = trimmedOrNothing(m_profile->text());
        lead.email = trimmedOrNothing(m_email->text());
        lead.phone = trimmedOrNothing(m_phone->text());
        lead.status = statusValue;
        lead.priority = m_priority->currentValue().toString();
        lead.sourceDetail = trimmedOrNothing(m_source->text());
        lead.notes = trimmedOrNothing(m_notes->toPlainText());
        lead.painPoints = m_painPoints;
        lead.leadMessage = trimmedOrNothing(m_message->toPlainText());
        lead.color = m_color->color();
        lead.keywordIds = keywordIds;
        saved = co_await m_controller.createLead(lead);
    } else {
        // An emptied text clears its column; the status only when it changed.
        LeadPatch patch;
        patch.name = name;
        patch.platform = platform;
        patch.profileUrl = trimmedOrNothing(m_profile->text());
        patch.email = trimmedOrNothing(m_email->text());
        patch.phone = trimmedOrNothing(m_phone->text());
        if (statusValue != m_lead->status)
            patch.status = statusValue;
        patch.priority = m_priority->currentValue().toString();
        patch.sourceDetail = trimmedOrNothing(m_source->text());
        patch.notes = trimmedOrNothing(m_notes->toPlainText());
        patch.color = m_color->color();
        patch.painPoints = m_painPoints;
        patch.leadMessage = trimmedOrNothing(m_message->toPlainText());
        patch.keywordIds = keywordIds;
        saved = co_await m_controller.updateLead(m_lead->id, patch);
    }
    if (!guard)
        co_return;
    // The flag and button are reset only after the guard check, because the form may be gone. When
    // saving failed, the form stays open with the entered values.
    m_saving = false;
    m_submit->setEnabled(true);
    m_submit->setText(m_lead ? tr("Update Lead") : tr("Create Lead"));
    // closed asks the view to remove the form.
    if (saved)
        Q_EMIT closed();
}

} // namespace Leads
