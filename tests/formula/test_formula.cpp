#include "formula/cellref.h"
#include "formula/engine.h"
#include "formula/numbertext.h"
#include "formula/rowruns.h"
#include "formula/rowtemplate.h"
#include "formula/sheetcalculator.h"
#include "formula/workbook.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Formula;

namespace {

// Cells given as "A1=text" (the first "=" separates the address).
Sheet sheetWith(const QStringList &cells, int rows = 20)
{
    Sheet sheet(rows);
    for (const QString &entry : cells) {
        const qsizetype split = entry.indexOf(QLatin1Char('='));
        const auto pos = parseCellRef(QStringView(entry).first(split));
        Q_ASSERT(pos);
        const QString text = entry.mid(split + 1);
        sheet.setCell(pos->row, pos->col, text, text);
    }
    return sheet;
}

} // namespace

class FormulaTest final : public QObject
{
    Q_OBJECT

private:
    static void addEvaluateColumns();
    static void checkEvaluate();

private Q_SLOTS:
    void mends_data();
    void mends();
    void keeps_data();
    void keeps();
    void functions_data();
    void functions();
    void lookups_data();
    void lookups();
    void datesAndFormats_data();
    void datesAndFormats();
    void looseNumber_data();
    void looseNumber();
    void references();
    void passes_data();
    void passes();
    void unchangedSheetIsReturnedAsIs();
    void calculatorMatchesFullRecalculation();
    void calculatorReportsChangedCells();
    void forwardReferenceEditTouchesOnlyDependents();
    void crossSheetReferences_data();
    void crossSheetReferences();
    void workbookRecalculatesChainsAcrossSheets();
    void loadedSheetCarriesOneRecalculation();
    void differsOnlyInRows_data();
    void differsOnlyInRows();
    void filledDownSheetsMatchTextByTextEvaluation();
};

void FormulaTest::addEvaluateColumns()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("expected");
}

void FormulaTest::checkEvaluate()
{
    QFETCH(QStringList, cells);
    QFETCH(QString, formula);
    QFETCH(QString, expected);
    QCOMPARE(evaluateFormula(formula, sheetWith(cells)), expected);
}

// Results that were wrong before: nesting, signs, comparisons, names, quotes.
void FormulaTest::mends_data()
{
    addEvaluateColumns();
    const QStringList oneToThree{"A1=1", "A3=3"};
    QTest::newRow("call inside arithmetic") << oneToThree << "=SUM(A1:A3)+1"
                                            << "5";
    QTest::newRow("nested call") << QStringList{"A1=2", "B1=50", "B2=7"} << "=SUM(A1,MAX(B1:B3))"
                                 << "52";
    QTest::newRow("nested text call") << QStringList{"A1=x"} << "=CONCAT(UPPER(A1),\"x\")"
                                      << "Xx";
    QTest::newRow("two calls") << QStringList{"A1=hello", "B1=world"} << "=LEN(A1)+LEN(B1)"
                               << "10";
    QTest::newRow("minus negative cell") << QStringList{"A1=10", "A2=-5"} << "=A1-A2"
                                         << "15";
    QTest::newRow("double minus") << QStringList() << "=--1"
                                  << "1";
    QTest::newRow("minus minus") << QStringList() << "=1--2"
                                 << "3";
    QTest::newRow("whole comparison") << QStringList() << "=1+2>=3"
                                      << "TRUE";
    QTest::newRow("comparison false") << QStringList() << "=2<=1"
                                      << "FALSE";
    QTest::newRow("not equal") << QStringList() << "=1<>2"
                               << "TRUE";
    QTest::newRow("text equality ignores case") << QStringList{"A1=Yes"} << "=A1=\"yes\""
                                                << "TRUE";
    QTest::newRow("true as one") << QStringList() << "=(2>1)+1"
                                 << "2";
    QTest::newRow("if takes true") << QStringList{"A1=8"} << "=IF(A1+5>10,\"x\",\"y\")"
                                   << "x";
    QTest::newRow("unknown function") << QStringList() << "=FOO(2)*3"
                                      << "#ERROR";
    QTest::newRow("wrong argument count") << QStringList() << "=ROUND()"
                                          << "#ERROR";
    QTest::newRow("lower-case reference") << QStringList{"A1=7"} << "=a1+1"
                                          << "8";
    QTest::newRow("lower-case range") << QStringList{"A1=1", "A2=2", "A3=3"} << "=SUM(a1:a3)"
                                      << "6";
    QTest::newRow("quoted comma") << QStringList() << "=LEFT(\"a,b\", 3)"
                                  << "a,b";
    QTest::newRow("single-quoted comma") << QStringList() << "=CONCATENATE('a,b', 'c')"
                                         << "a,bc";
    QTest::newRow("ampersand in quotes") << QStringList() << "=\"a&b\""
                                         << "a&b";
    QTest::newRow("doubled quote") << QStringList() << "=\"say \"\"hi\"\"\""
                                   << "say \"hi\"";
    QTest::newRow("if with join in branch") << QStringList() << "=IF(1,'a&b','c')"
                                            << "a&b";
    QTest::newRow("text cell directly") << QStringList{"A1=hello"} << "=A1"
                                        << "hello";
    QTest::newRow("text in arithmetic") << QStringList{"A1=hello"} << "=A1+1"
                                        << "#ERROR";
    QTest::newRow("unary binds before power") << QStringList() << "=-2^2"
                                              << "4";
    QTest::newRow("caret is left-associative") << QStringList() << "=2^3^2"
                                               << "64";
    QTest::newRow("percent") << QStringList() << "=50%*10"
                             << "5";
    QTest::newRow("leading zero") << QStringList() << "=05+1"
                                  << "6";
    QTest::newRow("capital exponent") << QStringList() << "=1E3"
                                      << "1000";
    QTest::newRow("whole column") << QStringList{"B1=2", "B7=5"} << "=SUM(B:B)"
                                  << "7";
    QTest::newRow("error cell spreads") << QStringList{"A1=1", "A2=#ERROR"} << "=SUM(A1:A2)"
                                        << "#ERROR";
    QTest::newRow("sqrt of negative") << QStringList() << "=SQRT(-4)"
                                      << "#ERROR";
    QTest::newRow("average of nothing") << QStringList() << "=AVERAGE(A1:A3)"
                                        << "#ERROR";
    QTest::newRow("array arithmetic")
        << QStringList{"A1=1", "A2=2", "B1=3", "B2=4"} << "=SUMPRODUCT((A1:A2>1)*B1:B2)"
        << "4";
    QTest::newRow("array constant") << QStringList() << "=SUM({1,2;3,4})"
                                    << "10";
    QTest::newRow("range beyond Z") << QStringList() << "=AA1+1"
                                    << "#ERROR";
    QTest::newRow("unclosed") << QStringList() << "=(1+2"
                              << "#ERROR";
    QTest::newRow("two operands") << QStringList() << "=1 2"
                                  << "#ERROR";
    QTest::newRow("implicit call") << QStringList() << "=2(3)"
                                   << "#ERROR";
    QTest::newRow("deep nesting") << QStringList() << "=" + QString(2000, u'(') + "1" + QString(2000, u')')
                                  << "#ERROR";
    QTest::newRow("xlsx function prefix") << QStringList() << "=_xlfn.STDEV.S(2,4,4,4,5,5,7,9)"
                                          << "2.138089935299395";
}

void FormulaTest::mends()
{
    checkEvaluate();
}

// What stays as it was: loose numbers, rounding of arithmetic, ROUND, the
// text functions with plain arguments, joining, IF, number text.
void FormulaTest::keeps_data()
{
    addEvaluateColumns();
    const QStringList mixed{"A1=5", "A2=abc", "A3=€2,50"};
    QTest::newRow("sum skips text") << mixed << "=SUM(A1:A3)"
                                    << "7.5";
    QTest::newRow("count") << mixed << "=COUNT(A1:A3)"
                           << "2";
    QTest::newRow("average") << mixed << "=AVERAGE(A1:A3)"
                             << "3.75";
    QTest::newRow("name ignores case") << mixed << "=sum(A1:A3)"
                                       << "7.5";
    QTest::newRow("dollar signs") << QStringList{"A1=5"} << "=$A$1*2"
                                  << "10";
    QTest::newRow("loose cell") << QStringList{"A1=1.234,56"} << "=A1*2"
                                << "2469.12";
    QTest::newRow("third") << QStringList() << "=1/3"
                           << "0.3333333333";
    QTest::newRow("ten decimals") << QStringList() << "=0.1+0.2"
                                  << "0.3";
    QTest::newRow("sum keeps binary") << QStringList() << "=SUM(0.1,0.2)"
                                      << "0.30000000000000004";
    QTest::newRow("rounds to zero") << QStringList() << "=0.00000000001"
                                    << "0";
    QTest::newRow("large exponent") << QStringList() << "=1e21*1"
                                    << "1e+21";
    QTest::newRow("small exponent") << QStringList() << "=SUM(0.0000001)"
                                    << "1e-7";
    QTest::newRow("divide by zero") << QStringList() << "=10/0"
                                    << "#ERROR";
    QTest::newRow("overflow") << QStringList() << "=1e308*10"
                              << "#ERROR";
    QTest::newRow("power") << QStringList() << "=2**-1"
                           << "0.5";
    QTest::newRow("power right assoc") << QStringList() << "=2**3**2"
                                       << "512";
    QTest::newRow("round tie away from zero") << QStringList() << "=ROUND(-2.5)"
                                              << "-3";
    QTest::newRow("round binary below half") << QStringList() << "=ROUND(1.005, 2)"
                                             << "1.00";
    QTest::newRow("round keeps zeros") << QStringList() << "=ROUND(2, 2)"
                                       << "2.00";
    QTest::newRow("round to tens") << QStringList() << "=ROUND(1250, -2)"
                                   << "1300";
    QTest::newRow("left zero count") << QStringList() << "=LEFT('abcdef', 0)"
                                     << "a";
    QTest::newRow("right beyond") << QStringList() << "=RIGHT('abc', 5)"
                                  << "abc";
    QTest::newRow("mid") << QStringList() << "=MID('abcdef', 2, 3)"
                         << "bcd";
    QTest::newRow("len empty cell") << QStringList() << "=LEN(A1)"
                                    << "0";
    QTest::newRow("trim keeps inner spaces") << QStringList{"A1=  a  b \n"} << "=TRIM(A1)"
                                             << "a  b";
    QTest::newRow("join literal and cell") << QStringList{"A1=5"} << "='Total: '&A1"
                                           << "Total: 5";
    QTest::newRow("join three pieces") << QStringList{"A1=x", "B1=y"} << "=A1&' - '&B1"
                                       << "x - y";
    QTest::newRow("if picks") << QStringList{"A1=11"} << "=IF(A1>10,'big','small')"
                              << "big";
    QTest::newRow("text keeps value") << QStringList{"A1=3.14159"} << "=TEXT(A1)"
                                      << "3.14159";
    QTest::newRow("only equals") << QStringList() << "="
                                 << "0";
}

void FormulaTest::keeps()
{
    checkEvaluate();
}

// Each function's ordinary result and its error.
void FormulaTest::functions_data()
{
    addEvaluateColumns();
    const QStringList numbers{"A1=3", "A2=1", "A3=4", "A4=1", "A5=5", "A6=9"};
    QTest::newRow("INT") << QStringList{"B2=44"} << "=INT(B2/10)"
                         << "4";
    QTest::newRow("INT negative") << QStringList() << "=INT(-4.5)"
                                  << "-5";
    QTest::newRow("MOD") << QStringList{"B7=7", "B8=3"} << "=MOD(B7,B8)"
                         << "1";
    QTest::newRow("MOD sign of divisor") << QStringList() << "=MOD(-7,3)"
                                         << "2";
    QTest::newRow("MOD by zero") << QStringList() << "=MOD(1,0)"
                                 << "#ERROR";
    QTest::newRow("ROUNDUP") << QStringList() << "=ROUNDUP(3.141,2)"
                             << "3.15";
    QTest::newRow("ROUNDUP exact") << QStringList() << "=ROUNDUP(0.29*100,0)"
                                   << "29";
    QTest::newRow("ROUNDDOWN") << QStringList() << "=ROUNDDOWN(-3.99,1)"
                               << "-3.9";
    QTest::newRow("TRUNC") << QStringList() << "=TRUNC(8.97)"
                           << "8";
    QTest::newRow("FLOOR") << QStringList{"B6=3.51"} << "=FLOOR(B6,1)"
                           << "3";
    QTest::newRow("FLOOR sign mismatch") << QStringList() << "=FLOOR(2.5,-1)"
                                         << "#ERROR";
    QTest::newRow("CEILING") << QStringList() << "=CEILING(2.1,0.5)"
                             << "2.5";
    QTest::newRow("SIGN") << QStringList() << "=SIGN(-0.1)"
                          << "-1";
    QTest::newRow("PRODUCT") << numbers << "=PRODUCT(A1:A3)"
                             << "12";
    QTest::newRow("SUMPRODUCT") << numbers << "=SUMPRODUCT(A1:A2,A3:A4)"
                                << "13";
    QTest::newRow("SUMPRODUCT sizes differ") << numbers << "=SUMPRODUCT(A1:A2,A3:A5)"
                                             << "#ERROR";
    QTest::newRow("EXP LN") << QStringList() << "=LN(EXP(2))"
                            << "2";
    QTest::newRow("LN of zero") << QStringList() << "=LN(0)"
                                << "#ERROR";
    QTest::newRow("LOG base") << QStringList() << "=LOG(8,2)"
                              << "3";
    QTest::newRow("LOG10") << QStringList() << "=LOG10(1000)"
                           << "3";
    QTest::newRow("SIN RADIANS") << QStringList{"A10=8"} << "=SIN(RADIANS(A10))"
                                 << "0.13917310096006544";
    QTest::newRow("COS PI") << QStringList() << "=COS(PI())"
                            << "-1";
    QTest::newRow("ASIN out of range") << QStringList() << "=ASIN(2)"
                                       << "#ERROR";
    QTest::newRow("ATAN2") << QStringList() << "=DEGREES(ATAN2(1,1))"
                           << "45";
    QTest::newRow("FACT") << QStringList() << "=FACT(5)"
                          << "120";
    QTest::newRow("FACT negative") << QStringList() << "=FACT(-1)"
                                   << "#ERROR";
    QTest::newRow("MEDIAN") << numbers << "=MEDIAN(A1:A6)"
                            << "3.5";
    QTest::newRow("MODE") << numbers << "=MODE(A1:A6)"
                          << "1";
    QTest::newRow("MODE without repeats") << QStringList() << "=MODE(1,2,3)"
                                          << "#ERROR";
    QTest::newRow("LARGE") << numbers << "=LARGE(A1:A6,2)"
                           << "5";
    QTest::newRow("SMALL beyond") << numbers << "=SMALL(A1:A6,7)"
                                  << "#ERROR";
    QTest::newRow("COUNTA") << QStringList{"A1=a", "B1=1", "C1=x"} << "=COUNTA(A1:C1)"
                            << "3";
    QTest::newRow("COUNTBLANK") << QStringList{"A1=a"} << "=COUNTBLANK(A1:C2)"
                                << "5";
    QTest::newRow("STDEV") << numbers << "=STDEV(A1:A6)"
                           << "2.9944392908634274";
    QTest::newRow("VAR of one") << QStringList() << "=VAR(1)"
                                << "#ERROR";
    QTest::newRow("AND") << QStringList() << "=AND(1, TRUE, 2>1)"
                         << "TRUE";
    QTest::newRow("OR") << QStringList() << "=OR(FALSE, 0)"
                        << "FALSE";
    QTest::newRow("NOT") << QStringList() << "=NOT(1=1)"
                         << "FALSE";
    QTest::newRow("AND of text") << QStringList() << "=AND(\"x\")"
                                 << "#ERROR";
    QTest::newRow("IFERROR") << QStringList() << "=IFERROR(1/0, \"none\")"
                             << "none";
    QTest::newRow("IFERROR passes value") << QStringList() << "=IFERROR(4, 0)"
                                          << "4";
    QTest::newRow("IF without else") << QStringList() << "=IF(1>2, 3)"
                                     << "FALSE";
    QTest::newRow("IF only evaluates its branch") << QStringList() << "=IF(TRUE, 1, 1/0)"
                                                  << "1";
    QTest::newRow("ISBLANK") << QStringList() << "=ISBLANK(A1)"
                             << "TRUE";
    QTest::newRow("ISNUMBER") << QStringList{"A1=12"} << "=ISNUMBER(A1)"
                              << "TRUE";
    QTest::newRow("ISTEXT") << QStringList{"A1=12"} << "=ISTEXT(A1)"
                            << "FALSE";
    QTest::newRow("ISERROR") << QStringList() << "=ISERROR(SQRT(-1))"
                             << "TRUE";
    QTest::newRow("TRUE and FALSE") << QStringList() << "=TRUE()+FALSE"
                                    << "1";
    QTest::newRow("CHOOSE") << QStringList() << "=CHOOSE(2, \"a\", \"b\", \"c\")"
                            << "b";
    QTest::newRow("CHOOSE out of range") << QStringList() << "=CHOOSE(4, \"a\", \"b\", \"c\")"
                                         << "#ERROR";
    QTest::newRow("ROW and COLUMN") << QStringList() << "=ROW(C5)*100+COLUMN(C5)"
                                    << "503";
    QTest::newRow("FIND") << QStringList() << "=FIND(\"b\", \"abcb\", 3)"
                          << "4";
    QTest::newRow("FIND case") << QStringList() << "=FIND(\"B\", \"abc\")"
                               << "#ERROR";
    QTest::newRow("SEARCH wildcard") << QStringList() << "=SEARCH(\"c?d\", \"ABCxD\")"
                                     << "3";
    QTest::newRow("SUBSTITUTE") << QStringList() << "=SUBSTITUTE(\"a-b-c\", \"-\", \"+\")"
                                << "a+b+c";
    QTest::newRow("SUBSTITUTE instance") << QStringList() << "=SUBSTITUTE(\"a-b-c\", \"-\", \"+\", 2)"
                                         << "a-b+c";
    QTest::newRow("REPLACE") << QStringList() << "=REPLACE(\"abcdef\", 2, 3, \"X\")"
                             << "aXef";
    QTest::newRow("REPT") << QStringList() << "=REPT(\"ab\", 3)"
                          << "ababab";
    QTest::newRow("REPT too long") << QStringList() << "=REPT(\"ab\", 20000)"
                                   << "#ERROR";
    QTest::newRow("VALUE") << QStringList() << "=VALUE(\"12,5\")*2"
                           << "25";
    QTest::newRow("VALUE of text") << QStringList() << "=VALUE(\"abc\")"
                                   << "#ERROR";
    QTest::newRow("EXACT") << QStringList() << "=EXACT(\"a\", \"A\")"
                           << "FALSE";
    QTest::newRow("PROPER") << QStringList() << "=PROPER(\"hello wORLD o'neil\")"
                            << "Hello World O'Neil";
    QTest::newRow("PMT") << QStringList() << "=ROUND(PMT(0.05/12, 360, 200000), 2)"
                         << "-1073.64";
    QTest::newRow("PMT without rate") << QStringList() << "=PMT(0, 10, 1000)"
                                      << "-100";
    QTest::newRow("FV") << QStringList() << "=ROUND(FV(0.06/12, 10, -200, -500, 1), 2)"
                        << "2581.40";
    QTest::newRow("PV") << QStringList() << "=ROUND(PV(0.08/12, 240, 500), 2)"
                        << "-59777.15";
    QTest::newRow("NPV") << QStringList() << "=ROUND(NPV(0.1, -10000, 3000, 4200, 6800), 2)"
                         << "1188.44";
}

void FormulaTest::functions()
{
    checkEvaluate();
}

// Conditional counting and summing, lookups.
void FormulaTest::lookups_data()
{
    addEvaluateColumns();
    const QStringList table{"A1=item1", "B1=5", "A2=item2", "B2=7", "A3=other",
                            "B3=11",    "C1=x", "C2=y",     "C3=x"};
    QTest::newRow("COUNTIF text") << table << "=COUNTIF(C1:C3, \"X\")"
                                  << "2";
    QTest::newRow("COUNTIF comparison") << table << "=COUNTIF(B1:B3, \">6\")"
                                        << "2";
    QTest::newRow("COUNTIF wildcard") << table << "=COUNTIF(A1:A3, \"item*\")"
                                      << "2";
    QTest::newRow("COUNTIF not equal") << table << "=COUNTIF(A1:A3, \"<>other\")"
                                       << "2";
    QTest::newRow("COUNTIF number") << table << "=COUNTIF(B1:B3, 7)"
                                    << "1";
    QTest::newRow("COUNTIF blanks") << table << "=COUNTIF(D1:D3, \"\")"
                                    << "3";
    QTest::newRow("COUNTIFS") << table << "=COUNTIFS(C1:C3, \"x\", B1:B3, \">5\")"
                              << "1";
    QTest::newRow("SUMIF") << table << "=SUMIF(C1:C3, \"x\", B1:B3)"
                           << "16";
    QTest::newRow("SUMIF own range") << table << "=SUMIF(B1:B3, \">=7\")"
                                     << "18";
    QTest::newRow("SUMIFS") << table << "=SUMIFS(B1:B3, C1:C3, \"x\", A1:A3, \"item*\")"
                            << "5";
    QTest::newRow("SUMIFS unpaired") << table << "=SUMIFS(B1:B3, C1:C3)"
                                     << "#ERROR";
    QTest::newRow("AVERAGEIF") << table << "=AVERAGEIF(C1:C3, \"x\", B1:B3)"
                               << "8";
    QTest::newRow("AVERAGEIF none") << table << "=AVERAGEIF(C1:C3, \"z\", B1:B3)"
                                    << "#ERROR";
    QTest::newRow("AVERAGEIFS") << table << "=AVERAGEIFS(B1:B3, B1:B3, \">5\")"
                                << "9";
    QTest::newRow("VLOOKUP exact") << table << "=VLOOKUP(\"item1\",A1:B3,2,FALSE)"
                                   << "5";
    QTest::newRow("VLOOKUP exact ignores case") << table << "=VLOOKUP(\"ITEM2\",A1:B3,2,0)"
                                                << "7";
    QTest::newRow("VLOOKUP missing") << table << "=VLOOKUP(\"nope\",A1:B3,2,FALSE)"
                                     << "#ERROR";
    QTest::newRow("VLOOKUP column beyond") << table << "=VLOOKUP(\"item1\",A1:B3,3,FALSE)"
                                           << "#ERROR";
    const QStringList bands{"A1=0", "B1=F", "A2=50", "B2=C", "A3=70", "B3=B", "A4=90", "B4=A"};
    QTest::newRow("VLOOKUP approximate") << bands << "=VLOOKUP(75, A1:B4, 2)"
                                         << "B";
    QTest::newRow("VLOOKUP approximate below all") << bands << "=VLOOKUP(-1, A1:B4, 2, TRUE)"
                                                   << "#ERROR";
    QTest::newRow("VLOOKUP approximate exact hit") << bands << "=VLOOKUP(90, A1:B4, 2)"
                                                   << "A";
    const QStringList row{"A1=1", "B1=2", "C1=3", "A2=one", "B2=two", "C2=three"};
    QTest::newRow("HLOOKUP") << row << "=HLOOKUP(2, A1:C2, 2, FALSE)"
                             << "two";
    QTest::newRow("MATCH exact") << table << "=MATCH(\"other\", A1:A3, 0)"
                                 << "3";
    QTest::newRow("MATCH approximate") << bands << "=MATCH(60, A1:A4)"
                                       << "2";
    QTest::newRow("MATCH two-dimensional") << bands << "=MATCH(60, A1:B4)"
                                           << "#ERROR";
    QTest::newRow("INDEX") << table << "=INDEX(A1:B3, 2, 2)"
                           << "7";
    QTest::newRow("INDEX row of a line") << row << "=INDEX(A2:C2, 3)"
                                         << "three";
    QTest::newRow("INDEX beyond") << table << "=INDEX(A1:B3, 4, 1)"
                                  << "#ERROR";
    QTest::newRow("INDEX MATCH") << table << "=INDEX(B1:B3, MATCH(\"item2\", A1:A3, 0))"
                                 << "7";
}

void FormulaTest::lookups()
{
    checkEvaluate();
}

// Dates as serial numbers, and TEXT with number and date formats.
void FormulaTest::datesAndFormats_data()
{
    addEvaluateColumns();
    QTest::newRow("DATE") << QStringList() << "=DATE(2016,3,9)"
                          << "42438";
    QTest::newRow("DATE rolls over") << QStringList() << "=DATE(2015,14,1)=DATE(2016,2,1)"
                                     << "TRUE";
    QTest::newRow("DATE early serial") << QStringList() << "=DATE(1900,1,1)"
                                       << "1";
    QTest::newRow("DATE after the phantom leap day") << QStringList() << "=DATE(1900,3,1)"
                                                     << "61";
    QTest::newRow("YEAR MONTH DAY") << QStringList{"A1=42438"} << "=YEAR(A1)*10000+MONTH(A1)*100+DAY(A1)"
                                    << "20160309";
    QTest::newRow("DAY of ISO text") << QStringList{"A1=2016-03-09"} << "=DAY(A1)"
                                     << "9";
    QTest::newRow("WEEKDAY") << QStringList() << "=WEEKDAY(DATE(2016,3,9))"
                             << "4";
    QTest::newRow("WEEKDAY Monday first") << QStringList() << "=WEEKDAY(DATE(2016,3,9),2)"
                                          << "3";
    QTest::newRow("EDATE") << QStringList() << "=EDATE(DATE(2016,1,31),1)=DATE(2016,2,29)"
                           << "TRUE";
    QTest::newRow("EOMONTH") << QStringList() << "=EOMONTH(DATE(2016,3,9),-1)=DATE(2016,2,29)"
                             << "TRUE";
    QTest::newRow("date of negative serial") << QStringList() << "=YEAR(-1)"
                                             << "#ERROR";
    QTest::newRow("TEXT date") << QStringList{"B2=42438"} << "=TEXT(B2,\"dd mmm yyyy\")"
                               << "09 Mar 2016";
    QTest::newRow("TEXT ISO date") << QStringList() << "=TEXT(42438,\"yyyy-mm-dd\")"
                                   << "2016-03-09";
    QTest::newRow("TEXT long date") << QStringList() << "=TEXT(42438,\"dddd d mmmm\")"
                                    << "Wednesday 9 March";
    QTest::newRow("TEXT time") << QStringList() << "=TEXT(0.75,\"h:mm AM/PM\")"
                               << "6:00 PM";
    QTest::newRow("TEXT minutes after hours") << QStringList() << "=TEXT(0.5104166667,\"hh:mm:ss\")"
                                              << "12:15:00";
    QTest::newRow("TEXT decimals") << QStringList() << "=TEXT(1234.567,\"#,##0.00\")"
                                   << "1,234.57";
    QTest::newRow("TEXT rounds half up") << QStringList() << "=TEXT(2.5,\"0\")"
                                         << "3";
    QTest::newRow("TEXT negative") << QStringList() << "=TEXT(-1234.5,\"#,##0\")"
                                   << "-1,235";
    QTest::newRow("TEXT percent") << QStringList() << "=TEXT(0.256,\"0.0%\")"
                                  << "25.6%";
    QTest::newRow("TEXT currency") << QStringList() << "=TEXT(5,\"€#,##0.00\")"
                                   << "€5.00";
    QTest::newRow("TEXT padding") << QStringList() << "=TEXT(7,\"000\")"
                                  << "007";
    QTest::newRow("TEXT scientific") << QStringList() << "=TEXT(12345,\"0.00E+00\")"
                                     << "1.23E+04";
    QTest::newRow("TEXT sections") << QStringList() << "=TEXT(-3,\"0;(0)\")"
                                   << "(3)";
    QTest::newRow("TEXT of text") << QStringList() << "=TEXT(\"abc\",\"0.00\")"
                                  << "abc";
}

void FormulaTest::datesAndFormats()
{
    checkEvaluate();
}

void FormulaTest::looseNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("number");

    QTest::newRow("european") << "1.234,56" << true << 1234.56;
    QTest::newRow("decimal comma") << "12,5" << true << 12.5;
    QTest::newRow("comma only") << "1,234" << true << 1.234;
    QTest::newRow("both marks") << "1,234.56" << true << 1.23456;
    QTest::newRow("second comma stops") << "1,000,000" << true << 1.0;
    QTest::newRow("currency and space") << "€ 9" << true << 9.0;
    QTest::newRow("percent") << "50%" << true << 50.0;
    QTest::newRow("trailing text") << "12abc" << true << 12.0;
    QTest::newRow("signed point") << "-.5" << true << -0.5;
    QTest::newRow("exponent") << "2.5E3x" << true << 2500.0;
    QTest::newRow("incomplete exponent") << "1e+" << true << 1.0;
    QTest::newRow("text") << "abc" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("point") << "." << false << 0.0;
    QTest::newRow("infinity word") << "Infinity" << false << 0.0;
}

void FormulaTest::looseNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(double, number);
    const auto parsed = parseLooseNumber(text);
    QCOMPARE(bool(parsed), isNumber);
    if (isNumber)
        QCOMPARE(*parsed, number);
}

void FormulaTest::references()
{
    QCOMPARE(parseCellRef(u"B12"), std::optional<CellPos>(CellPos{11, 1}));
    QCOMPARE(parseCellRef(u"Z01"), std::optional<CellPos>(CellPos{0, 25}));
    QVERIFY(!parseCellRef(u"A0"));
    QVERIFY(!parseCellRef(u"a1"));
    QVERIFY(!parseCellRef(u"AA1"));
    QVERIFY(!parseCellRef(u"A1 "));
    QVERIFY(parseCellRef(u"A99999999999999999999")); // beyond every sheet, reads empty
    const auto cells = expandRange(u" B2 : A1", 100);
    QVERIFY(cells);
    QCOMPARE(*cells, (QList<CellPos>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    QCOMPARE(expandRange(u"A1:A99999999", 3)->size(), 3);
    QVERIFY(!expandRange(u"A1:B2:C3"));
    QVERIFY(!expandRange(u"A1:b2"));
}

void FormulaTest::passes_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("backward chain is final") << QStringList{"A1=1", "A2==A1+1", "A3==A2+1", "A4==A3*2"}
                                             << QStringList{"A1=1", "A2=2", "A3=3", "A4=6"};
    QTest::newRow("forward chain is up to date")
        << QStringList{"A1==A2+1", "A2==A3+1", "A3==A4+1", "A4==A5+1", "A5=1"}
        << QStringList{"A1=5", "A2=4", "A3=3", "A4=2"};
    QTest::newRow("forward reads of a range")
        << QStringList{"A1==SUM(B1:B3)", "B1=1", "B2==B3*2", "B3==C3+1", "C3=4"}
        << QStringList{"A1=16", "B2=10", "B3=5"};
    QTest::newRow("cycle beside a chain") << QStringList{"A1==B1+1", "B1==A1+1", "C1==D1*2", "D1==A1"}
                                          << QStringList{"A1=5", "B1=6", "C1=10", "D1=5"};
    QTest::newRow("cycle from a text carried value") << QStringList{"A1==A1&\"x\""} << QStringList{"A1=xxx"};
    QTest::newRow("self reference from its text") << QStringList{"A1==A1+1"} << QStringList{"A1=3"};
    QTest::newRow("mutual references") << QStringList{"A1==B1+1", "B1==A1+1"} << QStringList{"A1=5", "B1=6"};
    QTest::newRow("range over itself")
        << QStringList{"A1=1", "A2==SUM(A1:A3)", "A3=2"} << QStringList{"A2=9"};
    QTest::newRow("text functions see same pass")
        << QStringList{"A1=ab", "B1==UPPER(A1)", "C1==B1&A1", "D1==LEN(C1)"}
        << QStringList{"B1=AB", "C1=ABab", "D1=4"};
}

void FormulaTest::passes()
{
    QFETCH(QStringList, cells);
    QFETCH(QStringList, expected);
    const Sheet result = recalculateSheet(sheetWith(cells));
    for (const QString &entry : expected) {
        const qsizetype split = entry.indexOf(QLatin1Char('='));
        const auto pos = parseCellRef(QStringView(entry).first(split));
        QCOMPARE(result.value(pos->row, pos->col), entry.mid(split + 1));
    }
}

void FormulaTest::unchangedSheetIsReturnedAsIs()
{
    Sheet plain = sheetWith({"A1=1", "B2=x"});
    QCOMPARE(recalculateSheet(plain), plain);

    // A plain cell with a stale value shows its raw again.
    plain.setValue(0, 0, QStringLiteral("old"));
    QCOMPARE(recalculateSheet(plain).value(0, 0), QStringLiteral("1"));

    // Formula cells start from the value they carry.
    Sheet carried = sheetWith({"A1==A1+1"});
    carried.setValue(0, 0, QStringLiteral("10"));
    QCOMPARE(recalculateSheet(carried).value(0, 0), QStringLiteral("13"));
}

// Random edits on small sheets: after each, the calculator shows what a full
// recalculation of its state shows.
void FormulaTest::calculatorMatchesFullRecalculation()
{
    const QStringList backward{
        "=A{r}*2",          "=SUM(A{r}:B{r})", "=ROUND(B{r}/3, 2)", "=IF(A{r}>5,'hi','lo')",
        "=UPPER(D{r})&'!'", "=LEN(E{r})",      "=B{p}+C{r}",        "=MAX(A1:C{r})",
        "=A{r}-B{r}"};
    const QStringList forward{"=A{n}+1", "=SUM(A{r}:F{n})", "=B{r}+1"};
    QRandomGenerator random(42);
    for (int round = 0; round < 6; ++round) {
        const bool allowForward = round % 2 == 1;
        Sheet start(12);
        for (int row = 0; row < 10; ++row)
            start.setCell(row, 0, QString::number(row), QString::number(row));
        SheetCalculator calculator(start);
        for (int step = 0; step < 60; ++step) {
            const int row = random.bounded(10);
            const int col = random.bounded(6);
            QString raw;
            const int pick = random.bounded(10);
            if (pick < 3) {
                raw = QString::number(random.bounded(-20, 20));
            } else if (pick == 3) {
                raw = QString();
            } else {
                const QStringList &pool = allowForward && pick == 9 ? forward : backward;
                raw = pool[random.bounded(pool.size())];
                raw.replace("{r}", QString::number(row + 1))
                    .replace("{p}", QString::number(std::max(1, row)))
                    .replace("{n}", QString::number(row + 2));
            }
            calculator.setCell(row, col, raw);
            QCOMPARE(calculator.display(), recalculateSheet(calculator.state()));
        }
    }
}

void FormulaTest::calculatorReportsChangedCells()
{
    SheetCalculator calculator(sheetWith({"A1=1", "B1==A1*2", "C1==B1+1", "A2=5", "B2==A2"}));
    QCOMPARE(calculator.displayValue(0, 2), QStringLiteral("3"));
    const QList<CellPos> changed = calculator.setCell(0, 0, QStringLiteral("2"));
    QCOMPARE(changed, (QList<CellPos>{{0, 0}, {0, 1}, {0, 2}}));
    QCOMPARE(calculator.displayValue(0, 2), QStringLiteral("5"));
    // A formula typed into a cell starts from what the cell showed.
    calculator.setCell(1, 0, QStringLiteral("=A2+1"));
    QCOMPARE(calculator.state().value(1, 0), QStringLiteral("5"));
    QCOMPARE(calculator.displayValue(1, 0), QStringLiteral("8"));
}

void FormulaTest::forwardReferenceEditTouchesOnlyDependents()
{
    // Z1 reads a formula far below it; an edit of A3 still changes only A3's readers.
    SheetCalculator calculator(
        sheetWith({"A1=1", "B1==A1*2", "A3=3", "B3==A3*2", "C3==B3+Z1", "Z1==B3+B1", "B9==SUM(B1:B3)"}));
    QCOMPARE(calculator.displayValue(0, 25), QStringLiteral("8"));
    const QList<CellPos> changed = calculator.setCell(2, 0, QStringLiteral("4"));
    QCOMPARE(changed, (QList<CellPos>{{0, 25}, {2, 0}, {2, 1}, {2, 2}, {8, 1}}));
    QCOMPARE(calculator.displayValue(0, 25), QStringLiteral("10"));
    QCOMPARE(calculator.displayValue(2, 2), QStringLiteral("18"));
    QCOMPARE(calculator.display(), recalculateSheet(calculator.state()));
}

void FormulaTest::crossSheetReferences_data()
{
    addEvaluateColumns();
    QTest::newRow("plain name") << QStringList() << "=Sheet2!A2+1"
                                << "21";
    QTest::newRow("any case") << QStringList() << "=sheet2!a1"
                              << "10";
    QTest::newRow("quoted name with range") << QStringList() << "=SUM('My sheet'!A1:B2)"
                                            << "10";
    QTest::newRow("lookup in another sheet") << QStringList() << "=VLOOKUP(3,'My sheet'!A1:B2,2,FALSE)"
                                             << "4";
    QTest::newRow("own cells beside") << QStringList{"A1=5"} << "=A1*Sheet2!A1"
                                      << "50";
    QTest::newRow("missing sheet") << QStringList() << "=Nowhere!A1"
                                   << "#ERROR";
}

void FormulaTest::crossSheetReferences()
{
    QFETCH(QStringList, cells);
    QFETCH(QString, formula);
    QFETCH(QString, expected);
    const WorkbookSheets book({{QStringLiteral("Sheet2"), recalculateSheet(sheetWith({"A1=10", "A2==A1*2"}))},
                               {QStringLiteral("My sheet"), sheetWith({"A1=1", "B1=2", "A2=3", "B2=4"})}});
    Sheet sheet = sheetWith(cells + QStringList{"C1=" + formula});
    QCOMPARE(recalculateSheet(sheet, &book).value(0, 2), expected);
}

void FormulaTest::workbookRecalculatesChainsAcrossSheets()
{
    // Summary reads Data, which reads Summary's plain cell: both settle.
    const QList<Sheet> computed =
        recalculateWorkbook({{QStringLiteral("Summary"), sheetWith({"A1=7", "B1==Data!B1*2"})},
                             {QStringLiteral("Data"), sheetWith({"B1==Summary!A1+1"})}});
    QCOMPARE(computed[1].value(0, 1), QStringLiteral("8"));
    QCOMPARE(computed[0].value(0, 1), QStringLiteral("16"));
}

void FormulaTest::loadedSheetCarriesOneRecalculation()
{
    Sheet loaded = sheetWith({"A1==A1+1", "B1=4", "C1==B1*2"});
    SheetCalculator calculator = SheetCalculator::fromLoadedSheet(loaded);
    QCOMPARE(calculator.state().value(0, 0), QStringLiteral("3"));
    QCOMPARE(calculator.displayValue(0, 0), QStringLiteral("6"));
    QCOMPARE(calculator.displayValue(0, 2), QStringLiteral("8"));
    // Editing another cell recalculates from the carried 3 again.
    calculator.setCell(1, 1, QStringLiteral("x"));
    QCOMPARE(calculator.displayValue(0, 0), QStringLiteral("6"));
}

void FormulaTest::differsOnlyInRows_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("original");
    QTest::addColumn<int>("distance");
    QTest::addColumn<bool>("expected");

    QTest::newRow("one row down") << "=A6*2+B6"
                                  << "=A5*2+B5" << 1 << true;
    QTest::newRow("more digits") << "=SUM(A10:C10)"
                                 << "=SUM(A9:C9)" << 1 << true;
    QTest::newRow("every run moves") << "=A6+B5"
                                     << "=A5+B5" << 1 << false;
    QTest::newRow("wrong distance") << "=A7"
                                    << "=A5" << 1 << false;
    QTest::newRow("other text") << "=A6*3"
                                << "=A5*2" << 1 << false;
    QTest::newRow("lower case stays") << "=UPPER(a6)"
                                      << "=UPPER(a5)" << 1 << false;
    QTest::newRow("leading zero stays") << "=A06+A6"
                                        << "=A05+A5" << 1 << false;
    QTest::newRow("equal leading zero") << "=A05+A6"
                                        << "=A05+A5" << 1 << true;
    QTest::newRow("row zero") << "=A0+A6"
                              << "=A0+A5" << 1 << true;
    QTest::newRow("nine digits") << "=A100000001"
                                 << "=A100000000" << 1 << false;
    QTest::newRow("dollars ignored") << "=$A$6*B$6"
                                     << "=A$5*$B5" << 1 << true;
    QTest::newRow("dollar joins digits") << "=A6$1"
                                         << "=A5$1" << 1 << false;
    QTest::newRow("dollar joins digits moved") << "=A6$2"
                                               << "=A6$1" << 1 << true;
    QTest::newRow("trailing dollar") << "=A6$"
                                     << "=A5" << 1 << true;
    QTest::newRow("longer text") << "=A6+1"
                                 << "=A5" << 1 << false;
    QTest::newRow("run glued to letters") << "=AB6C7"
                                          << "=AB5C6" << 1 << true;
    QTest::newRow("two rows down") << "=A7+B1000"
                                   << "=A5+B998" << 2 << true;
    QTest::newRow("digits run on") << "=A61"
                                   << "=A5" << 1 << false;
    QTest::newRow("beyond row runs") << "=A100000000"
                                     << "=A99999999" << 1 << false;
}

void FormulaTest::differsOnlyInRows()
{
    QFETCH(QString, formula);
    QFETCH(QString, original);
    QFETCH(int, distance);
    QFETCH(bool, expected);
    QCOMPARE(Formula::differsOnlyInRows(formula, original, distance), expected);
    // The pattern made from a text without "$" answers the same.
    const auto pattern = RowTemplate::of(original);
    QCOMPARE(bool(pattern), !original.contains(u'$'));
    if (pattern && !formula.contains(u'$'))
        QCOMPARE(pattern->matches(formula, distance), expected);
}

// Columns filled down with one formula shape each (and the odd different
// row) share parsed formulas between rows; what every cell shows must equal
// evaluating each formula text on its own, three passes in reading order.
void FormulaTest::filledDownSheetsMatchTextByTextEvaluation()
{
    // {r}: the row's number, {p}: the row above, {n}: the row below.
    const QStringList shapes{"=A{r}*2+B{r}",
                             "=SUM(A{r}:B{r})",
                             "=ROUND(C{r}/3, 2)",
                             "=ROUND(A{r}, B{r})",
                             "=IF(A{r}>5,\"hi\",\"lo\")",
                             "=IF(A{r}>=B{p}, A{r}-1, 'A{r}')",
                             "=UPPER(B{r})&'-'&A{r}",
                             "=LEN(a{r})",
                             "=A{r}B{r}",
                             "=A{r}.5+1",
                             "=SUM(1E{r}, A{r})",
                             "=SUM(A{r}:B{r}:C{r})",
                             "=POWER(A{r}, 2, B{r})",
                             "=POWER(A{r})",
                             "=$A$1*A{r}",
                             "=A$1+$B{r}",
                             "=A0{r}+1",
                             "=A{p}-A{r}",
                             "=MAX(A1:A{r})",
                             "=CONCATENATE(A{r}, 'B{r}', B{r})",
                             "=LEFT(A{r}, B{r})",
                             "=A{n}+1",
                             "=SUM(A{r}:C{n})",
                             "=MID(A{r}, 2, 3)&B{r}",
                             "=AVERAGE(A{r}, x{r}, 5)",
                             "=A{r}**2",
                             "=A{r} -B{r}",
                             "=COUNT(A{r}, B99999999{r})",
                             "=1+A{r}=2",
                             "=TEXT(A{r}, B{r})"};
    const QStringList values{"3", "-2", "0", "2.5", "-0.125", "1e21", "x", "", "12,5", "7", "ab"};
    auto fill = [](QString shape, int row) {
        return shape.replace("{r}", QString::number(row + 1))
            .replace("{p}", QString::number(row))
            .replace("{n}", QString::number(row + 2));
    };
    auto evaluateTextByText = [](const Sheet &sheet) {
        Sheet expected = sheet;
        for (int row = 0; row < sheet.rowCount(); ++row) {
            for (int col = 0; col < ColumnCount; ++col) {
                if (!isFormulaText(sheet.raw(row, col)))
                    expected.setValue(row, col, sheet.raw(row, col));
            }
        }
        for (int pass = 0; pass < 3; ++pass) {
            for (int row = 0; row < sheet.rowCount(); ++row) {
                for (int col = 0; col < ColumnCount; ++col) {
                    if (isFormulaText(sheet.raw(row, col)))
                        expected.setValue(row, col, evaluateFormula(sheet.raw(row, col), expected));
                }
            }
        }
        return expected;
    };
    QRandomGenerator random(11);
    for (int round = 0; round < 12; ++round) {
        const int rows = 24;
        Sheet sheet(rows);
        QStringList columnShapes;
        for (int col = 3; col < 8; ++col)
            columnShapes.append(shapes[random.bounded(shapes.size())]);
        for (int row = 0; row < rows; ++row) {
            for (int col = 0; col < 3; ++col) {
                const QString value = values[random.bounded(values.size())];
                sheet.setCell(row, col, value, value);
            }
            for (int col = 3; col < 8; ++col) {
                const int pick = random.bounded(12);
                if (pick == 0)
                    continue; // a gap in the column
                const QString &shape =
                    pick == 1 ? shapes[random.bounded(shapes.size())] : columnShapes[col - 3];
                const QString raw = fill(shape, row);
                sheet.setCell(row, col, raw, raw);
            }
        }
        const Sheet expected = evaluateTextByText(sheet);
        QCOMPARE(recalculateSheet(sheet), expected);
        QCOMPARE(SheetCalculator(sheet).display(), expected);

        // After edits the formulas still sharing a parsed form give the same as each text.
        SheetCalculator calculator(sheet);
        for (int edit = 0; edit < 4; ++edit) {
            const int row = random.bounded(rows);
            const int col = random.bounded(8);
            const QString raw = col < 3 ? values[random.bounded(values.size())]
                                        : fill(shapes[random.bounded(shapes.size())], row);
            calculator.setCell(row, col, raw);
            QCOMPARE(calculator.display(), evaluateTextByText(calculator.state()));
        }
    }
}

QTEST_GUILESS_MAIN(FormulaTest)
#include "test_formula.moc"
