#include "db/schema_renames.h"

namespace Db {

using namespace Qt::StringLiterals;

const QList<CategoryRename> &financeCategoryRenames()
{
    static const QList<CategoryRename> renames = {
        // Income and fixed costs.
        {u"Gehalt"_s, u"Salary"_s},
        {u"Nettolohn"_s, u"Net Pay"_s},
        {u"Passive Einnahmen"_s, u"Passive Income"_s},
        {u"Dividenden"_s, u"Dividends"_s},
        {u"Zinsen"_s, u"Interest"_s},
        {u"Mieteinnahmen"_s, u"Rental Income"_s},
        {u"Fixkosten"_s, u"Fixed Costs"_s},
        {u"Miete"_s, u"Rent"_s},
        {u"Strom"_s, u"Electricity"_s},
        {u"Versicherungen"_s, u"Insurance"_s},
        {u"Handy"_s, u"Phone"_s},
        {u"Lebenshaltung"_s, u"Living Expenses"_s},
        {u"Lebensmittel"_s, u"Groceries"_s},
        {u"Drogerie"_s, u"Personal Care"_s},
        {u"Kleidung"_s, u"Clothing"_s},
        {u"Mobilität"_s, u"Transportation"_s},
        {u"Auto"_s, u"Car"_s},
        {u"Tanken"_s, u"Gas"_s},
        {u"ÖPNV"_s, u"Public Transit"_s},
        // Leisure, health, education, contracts and investments.
        {u"Freizeit"_s, u"Leisure"_s},
        {u"Restaurant"_s, u"Dining Out"_s},
        {u"Kino & Medien"_s, u"Movies & Media"_s},
        {u"Sport"_s, u"Sports"_s},
        {u"Hobbys"_s, u"Hobbies"_s},
        {u"Gesundheit"_s, u"Health"_s},
        {u"Arzt"_s, u"Doctor"_s},
        {u"Apotheke"_s, u"Pharmacy"_s},
        {u"Bildung"_s, u"Education"_s},
        {u"Bücher"_s, u"Books"_s},
        {u"Kurse"_s, u"Courses"_s},
        {u"Abos & Verträge"_s, u"Subscriptions"_s},
        {u"Mitgliedschaften"_s, u"Memberships"_s},
        {u"Aktien & ETFs"_s, u"Stocks & ETFs"_s},
        {u"Krypto"_s, u"Crypto"_s},
        {u"Immobilien"_s, u"Real Estate"_s},
        {u"Sonstiges"_s, u"Other"_s},
    };
    return renames;
}

} // namespace Db
