/*
 * Declares the lead form widget. Its accessors expose the child widgets and the working pain-point
 * and keyword lists, which save turns into a store request. closed is emitted by Back, by Cancel
 * and by a successful save.
 */
#pragma once

#include "leads/records.h"

#include <QCoroTask>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace Common {
class ChoiceRow;
class ColorBlock;
} // namespace Common

namespace Leads {

class ChipField;
class LeadsController;

// The lead form, for a new lead or an existing one. It replaces the view's
// header and tabs while open; `closed` asks the view to take it away.
class LeadForm final : public QWidget
{
    Q_OBJECT
public:
    LeadForm(LeadsController &controller, std::optional<Lead> lead, QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_name; }
    QLineEdit *profileField() const { return m_profile; }
    QLineEdit *emailField() const { return m_email; }
    QLineEdit *phoneField() const { return m_phone; }
    QPlainTextEdit *messageField() const { return m_message; }
    ChipField *painPointField() const { return m_painField; }
    ChipField *keywordField() const { return m_keywordField; }
    Common::ChoiceRow *platformRow() const { return m_platform; }
    Common::ChoiceRow *statusRow() const { return m_status; }
    QPushButton *submitButton() const { return m_submit; }
    QLabel *errorLabel() const { return m_error; }
    // Both return copies of the working lists, not the lead's stored values.
    QStringList painPoints() const { return m_painPoints; }
    QList<KeywordTag> attachedKeywords() const { return m_keywords; }

    // Public, so callers can start a save directly. A call made while another save is awaiting
    // returns at once.
    QCoro::Task<void> save();

Q_SIGNALS:
    void closed();

private:
    QWidget *buildHeader();
    QWidget *buildFields();
    void choosePlatform(const QString &platform);
    void addPainPoint(const QString &text);
    QCoro::Task<void> addKeyword(QString text);
    QCoro::Task<void> saveMessage();
    void refreshChips();
    void refreshMessageButtons();

    LeadsController &m_controller;
    // Empty for a new lead. Whether it is set picks create over update and also picks the header
    // wording.
    std::optional<Lead> m_lead;
    // Edited by the chip fields and sent to the store only on save.
    QStringList m_painPoints;
    QList<KeywordTag> m_keywords;
    // True while an awaited save is in progress.
    bool m_saving = false;

    QLineEdit *m_name = nullptr;
    Common::ChoiceRow *m_platform = nullptr;
    QLabel *m_profileLabel = nullptr;
    QLineEdit *m_profile = nullptr;
    QLabel *m_emailLabel = nullptr;
    QLineEdit *m_email = nullptr;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_source = nullptr;
    ChipField *m_painField = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    QPlainTextEdit *m_message = nullptr;
    // Stays null for a new lead.
    QPushButton *m_saveMessage = nullptr;
    QPushButton *m_copy = nullptr;
    QLabel *m_charCount = nullptr;
    Common::ChoiceRow *m_status = nullptr;
    Common::ChoiceRow *m_priority = nullptr;
    Common::ColorBlock *m_color = nullptr;
    ChipField *m_keywordField = nullptr;
    QPushButton *m_submit = nullptr;
    QLabel *m_error = nullptr;
};

} // namespace Leads
