#pragma once

#include <litehtml.h>

#include <QFont>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QPainter;
class QSvgRenderer;

namespace webpane {

// The light pane's side of litehtml: fonts, text, borders, backgrounds,
// images, list markers and clipping drawn with QPainter; stylesheets and
// images read from local files only (the viewers load nothing from the
// network), never from a hidden file or anything but a regular file.
//
// The device context litehtml passes around is the QPainter drawing the
// document; coordinates are CSS pixels of the document.
class LiteContainer final : public litehtml::document_container {
public:
    LiteContainer();
    ~LiteContainer();
    LiteContainer(const LiteContainer &) = delete;
    LiteContainer &operator=(const LiteContainer &) = delete;

    // The document's URL: relative names of stylesheets and images resolve
    // against it. Starting a document forgets the images of the last one.
    void startDocument(const QUrl &url);
    // The visible area in CSS pixels (media queries, client rectangle).
    void setViewportSize(QSize size) { m_viewport = size; }
    // Whether the desktop is dark: pages' prefers-color-scheme follows it.
    void setDarkDesktop(bool dark) { m_dark = dark; }
    // Whether the document is laid out for paper: the pages' print styles
    // apply instead of their screen styles, and the paper is light.
    void setPrintMedia(bool print) { m_print = print; }
    bool printMedia() const { return m_print; }

    // The painter that draws the document until the next call (clipping
    // applies to it); null when nothing is drawn.
    void setPainter(QPainter *painter);

    // A link's target resolved against the document (and its <base>).
    QUrl resolveLink(const QString &href) const { return m_base.resolved(QUrl(href.trimmed())); }

    // The page's title, once parsed.
    QString caption() const { return m_caption; }
    // The font behind a handle litehtml holds (for text runs).
    QFont fontOf(litehtml::uint_ptr handle) const;

    // Called when the reader clicks a link, with its target as written.
    std::function<void(const QString &href)> onAnchorClick;
    // Called when the pointer moves over something with a CSS cursor.
    std::function<void(const QString &cursor)> onCursor;

    // A page's CSS in terms litehtml knows: the color-scheme queries
    // answered for this desktop, "display: flow-root" as a block, lengths
    // in vh and vw as pixels of the viewport at the time.
    QString adaptStyles(QString css) const;
    // A page with the CSS in its <style> elements adapted so.
    QString adaptPageStyles(const QString &html) const;

    // document_container
    litehtml::uint_ptr create_font(const litehtml::tchar_t *faceName, int size, int weight,
                                   litehtml::font_style italic, unsigned int decoration,
                                   litehtml::font_metrics *fm) override;
    void delete_font(litehtml::uint_ptr hFont) override;
    int text_width(const litehtml::tchar_t *text, litehtml::uint_ptr hFont) override;
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t *text, litehtml::uint_ptr hFont,
                   litehtml::web_color color, const litehtml::position &pos) override;
    int pt_to_px(int pt) const override;
    int get_default_font_size() const override;
    const litehtml::tchar_t *get_default_font_name() const override;
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker &marker) override;
    void load_image(const litehtml::tchar_t *src, const litehtml::tchar_t *baseurl, bool redraw_on_ready) override;
    void get_image_size(const litehtml::tchar_t *src, const litehtml::tchar_t *baseurl, litehtml::size &sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint &bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders &borders, const litehtml::position &draw_pos,
                      bool root) override;
    void set_caption(const litehtml::tchar_t *caption) override;
    void set_base_url(const litehtml::tchar_t *base_url) override;
    void link(const std::shared_ptr<litehtml::document> &doc, const litehtml::element::ptr &el) override;
    void on_anchor_click(const litehtml::tchar_t *url, const litehtml::element::ptr &el) override;
    void set_cursor(const litehtml::tchar_t *cursor) override;
    void transform_text(litehtml::tstring &text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring &text, const litehtml::tstring &url, litehtml::tstring &baseurl) override;
    void set_clip(const litehtml::position &pos, const litehtml::border_radiuses &bdr_radius, bool valid_x,
                  bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position &client) const override;
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t *tag_name,
                                                      const litehtml::string_map &attributes,
                                                      const std::shared_ptr<litehtml::document> &doc) override;
    void get_media_features(litehtml::media_features &media) const override;
    void get_language(litehtml::tstring &language, litehtml::tstring &culture) const override;

private:
    // An image a page shows: a raster image or an SVG drawing.
    struct Picture {
        QImage raster;
        std::shared_ptr<QSvgRenderer> drawing;
        bool isNull() const;
        QSize size() const;
    };

    QUrl resolve(const litehtml::tchar_t *src, const litehtml::tchar_t *baseurl) const;
    const Picture &picture(const QUrl &url);
    void drawPicture(QPainter &painter, const Picture &pic, const QRect &target) const;
    void drawTiled(QPainter &painter, const Picture &pic, const litehtml::background_paint &bg) const;

    QUrl m_url;
    QUrl m_base;
    QString m_documentFolder;
    QString m_caption;
    QSize m_viewport{800, 600};
    bool m_dark = false;
    bool m_print = false;
    QHash<QString, Picture> m_pictures;
    QPainter *m_painter = nullptr;
    int m_clipDepth = 0; // clips set and not yet taken away
};

} // namespace webpane
