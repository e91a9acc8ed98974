#pragma once

#include "db/row.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

namespace Notes {

// A note as the views hold it. `preview` and `searchText` are derived from
// the content once, on the database worker, so filtering thousands of notes
// per keystroke compares prepared text only; the full plain text is kept
// once (folded), the preview only as far as the list shows it.
struct Note
{
    QString id;
    QString userId;
    QString projectId; // empty: no project
    QString title;
    std::optional<QString> content; // null for a note never edited
    bool pinned = false;
    std::optional<QString> color; // kept as stored; never set by the view
    QDateTime createdAt;
    QDateTime updatedAt;

    // The list shows this many characters of the content's plain text.
    static constexpr qsizetype kPreviewChars = 80;
    QString preview;    // the start of plainText of the content (kPreviewChars)
    QString searchText; // plainText of the content, case-folded, for the search filter

    static constexpr std::array kColumns{"id",     "user_id", "project_id", "title",     "content",
                                         "pinned", "color",   "created_at", "updated_at"};
    static Note fromRow(const Db::Row &row);

    // Recomputes preview and searchText after the content changed.
    void refreshDerivedText();
    // Whether the title or the content contains `foldedSearch` (case-folded).
    bool matches(const QString &foldedSearch) const;
};

// Which notes the list shows: every note, those without project, or one project's.
struct NoteFilter
{
    enum class Kind {
        All,
        WithoutProject,
        Project,
    };
    Kind kind = Kind::All;
    QString projectId;

    static NoteFilter all() { return {}; }
    static NoteFilter withoutProject() { return {Kind::WithoutProject, QString()}; }
    static NoteFilter project(const QString &id) { return {Kind::Project, id}; }
    bool operator==(const NoteFilter &) const = default;
};

} // namespace Notes
