/*
 * Exercises the XML reader and writer on literal documents and on recorded samples. Most reading
 * tests parse bytes into a document and query it by path, or pair two paths into list entries.
 * Others cover broken markup, error pages, entity declarations and the escaping of written text,
 * which is parsed again to compare it with the source. Tests that depend on a recorded sample are
 * skipped where the sample is absent.
 */
#include "ServiceDouble.h"

#include "ZRListEntry.h"
#include "ZRXMLDocument.h"
#include "ZRXMLElement.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

TEST(XMLDocumentTest, PairsIdsAndNamesOfARecordedList)
{
    // The check comes before the sample is read, because fixture() returns empty bytes for a file
    // it cannot open and the test would then fail instead of being skipped.
    SKIP_WITHOUT_FIXTURE(QStringLiteral("Harvest/projects.xml"));
    const ZRXMLDocument projects = ZRXMLDocument::documentWithData(
        ServiceDouble::fixture(QStringLiteral("Harvest/projects.xml")));
    ASSERT_FALSE(projects.isNull());
    EXPECT_EQ(ZRListEntry::entriesFromXPaths(projects, QStringLiteral("projects/project/id"),
                                             QStringLiteral("projects/project/name")),
              (QList<ZRListEntry>{{QStringLiteral("1"), QStringLiteral("SuprGlu")}}));
}

TEST(XMLDocumentTest, PairsOnlyAsFarAsBothListsReach)
{
    // The second task has no name, so there are three ids but two names. Pairing goes by position
    // and not by parent element: id 2 receives the name of task 3, and id 3 is dropped because no
    // name is left for it.
    const ZRXMLDocument document = ZRXMLDocument::documentWithData(
        "<tasks><task><id>1</id><name>Design</name></task><task><id>2</id></task>"
        "<task><id>3</id><name>Build &amp; test</name></task></tasks>");
    EXPECT_EQ(ZRListEntry::entriesFromXPaths(document, QStringLiteral("tasks/task/id"),
                                             QStringLiteral("tasks/task/name")),
              (QList<ZRListEntry>{{QStringLiteral("1"), QStringLiteral("Design")},
                                  {QStringLiteral("2"), QStringLiteral("Build & test")}}));
}

TEST(XMLDocumentTest, ReadsMalformedAnswersLeniently)
{
    // The name element is closed by a tag spelled differently, which a strict XML parser rejects.
    // The id before it must still be found.
    const ZRXMLDocument stray = ZRXMLDocument::documentWithData(
        "<projects><project><id>4</id><name>Stray</nam></project></projects>");
    EXPECT_EQ(stray.stringValuesForXPath(QStringLiteral("projects/project/id")),
              QStringList{QStringLiteral("4")});
}

TEST(XMLDocumentTest, ReadsAPublishedSampleThatIsNotWellFormed)
{
    SKIP_WITHOUT_FIXTURE(QStringLiteral("Mite/project.xml"));
    const ZRXMLDocument mite =
        ZRXMLDocument::documentWithData(ServiceDouble::fixture(QStringLiteral("Mite/project.xml")));
    ASSERT_FALSE(mite.isNull());
    EXPECT_FALSE(mite.stringValuesForXPath(QStringLiteral("project/name")).isEmpty());
}

TEST(XMLDocumentTest, AnErrorPageOrNothingGivesNoEntries)
{
    // The answers are an HTML page, a recorded refusal, nothing at all and JSON. No skip is needed
    // for the recorded one, since a missing sample yields empty bytes, which are expected to give
    // no entries either.
    const QByteArray answers[] = {
        "<html><head><title>401</title></head><body><p>Access denied</p></body></html>",
        ServiceDouble::fixture(QStringLiteral("Tick/not_auth_401.txt")),
        "",
        "{\"projects\": []}",
    };
    for (const QByteArray& answer : answers) {
        const ZRXMLDocument document = ZRXMLDocument::documentWithData(answer);
        EXPECT_TRUE(ZRListEntry::entriesFromXPaths(document, QStringLiteral("projects/project/id"),
                                                   QStringLiteral("projects/project/name"))
                        .isEmpty())
            << answer.constData();
    }
    // A document that was never given data must also answer a query with an empty list.
    EXPECT_TRUE(ZRXMLDocument().nodesForXPath(QStringLiteral("a")).isEmpty());
    // The path breaks off inside a predicate, so it is not valid XPath. The result must be an
    // empty list even though the document itself is fine.
    EXPECT_TRUE(
        ZRXMLDocument::documentWithData("<a/>").nodesForXPath(QStringLiteral("a[")).isEmpty());
}

TEST(XMLDocumentTest, RefusesDocumentsThatDeclareEntities)
{
    // The first level repeats the text 10 times and each of the next four repeats the level before
    // it 8 times. Expanded in full, the id would hold 10 * 8 * 8 * 8 * 8 = 40960 copies, or 122880
    // characters.
    const QByteArray laughs =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE lolz [\n"
        " <!ENTITY lol \"lol\">\n"
        " <!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
        " <!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">\n"
        " <!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">\n"
        " <!ENTITY lol4 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">\n"
        " <!ENTITY lol5 \"&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;\">\n"
        "]>\n<projects><project><id>&lol5;</id></project></projects>";
    // Here the entity names a local file. The document must come back null, so that no file
    // content can turn up as an id.
    const QByteArray external = "<?xml version=\"1.0\"?>\n"
                                "<!DOCTYPE p [<!ENTITY file SYSTEM \"file:///etc/passwd\">]>\n"
                                "<projects><project><id>&file;</id></project></projects>";
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(ZRXMLDocument::documentWithData(laughs).isNull());
    EXPECT_TRUE(ZRXMLDocument::documentWithData(external).isNull());
    // The limit in milliseconds covers both parses together.
    EXPECT_LT(clock.elapsed(), 1000);
}

TEST(XMLDocumentTest, ReadsNodesAttributesAndChildren)
{
    const ZRXMLDocument document = ZRXMLDocument::documentWithData(
        "<invoice id=\"9\"><lines><line>a</line><line>b</line></lines><total/></invoice>");
    const ZRXMLNode root = document.rootElement();
    EXPECT_EQ(root.name(), QStringLiteral("invoice"));
    EXPECT_EQ(root.attributeForName(QStringLiteral("id")), QStringLiteral("9"));
    // A missing attribute gives a null string, which callers can tell from an attribute that is
    // present but empty.
    EXPECT_TRUE(root.attributeForName(QStringLiteral("missing")).isNull());
    const QList<ZRXMLNode> lines = root.nodesForXPath(QStringLiteral("lines/line"));
    // The assertion ends the test here on a wrong count, because at(1) below needs two elements.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(1).stringValue(), QStringLiteral("b"));
    EXPECT_EQ(root.elementsForName(QStringLiteral("total")).size(), 1);
    EXPECT_EQ(root.children().size(), 2);
    // The string value of an element joins the text of all its descendants in document order, so a
    // and b become ab.
    EXPECT_EQ(root.stringValue(), QStringLiteral("ab"));
}

TEST(XMLDocumentTest, EscapesEveryTextItWrites)
{
    // The note mixes markup characters, both kinds of quotes, the sequence ]]> and a control
    // character. XML 1.0 cannot carry U+0001 even as a character reference, so the writer has to
    // drop it, and the text read back below lacks it.
    const QString note = QStringLiteral("R&D <draft> \"quoted\" ]]> 'x' café\x01");
    const ZRXMLElement request = ZRXMLElement::elementWithName(
        QStringLiteral("request"), {ZRXMLElement::elementWithName(QStringLiteral("notes"), note)},
        {{QStringLiteral("method"), QStringLiteral("a\"b&c")}});
    const QByteArray text = ZRXMLDocument::documentWithRootElement(request).XMLData();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<request"));
    EXPECT_FALSE(text.contains("<draft>"));
    EXPECT_FALSE(text.contains('\x01'));

    const ZRXMLDocument back = ZRXMLDocument::documentWithData(text);
    EXPECT_EQ(back.stringValuesForXPath(QStringLiteral("request/notes")),
              QStringList{QStringLiteral("R&D <draft> \"quoted\" ]]> 'x' café")});
    EXPECT_EQ(back.rootElement().attributeForName(QStringLiteral("method")),
              QStringLiteral("a\"b&c"));
    // Double quotes are escaped in the attribute but stay as they are in element text.
    EXPECT_EQ(request.XMLString(),
              QStringLiteral("<request method=\"a&quot;b&amp;c\"><notes>R&amp;D &lt;draft&gt; "
                             "\"quoted\" ]]&gt; 'x' café</notes></request>"));
    // Called directly, escapedText also turns apostrophes into entities, unlike the element text
    // above.
    EXPECT_EQ(ZRXMLElement::escapedText(QStringLiteral("<a & 'b'>")),
              QStringLiteral("&lt;a &amp; &apos;b&apos;&gt;"));
}
