#include "litedefaults.h"

namespace webpane {

const char *liteDefaultStyles()
{
    return R"css(
html { display: block; }
head, style, script, title, meta, link, base, template, noscript { display: none; }
body { display: block; margin: 8px; }
address, article, aside, blockquote, center, dd, details, dialog, dir, div, dl, dt, fieldset,
figcaption, figure, footer, form, header, hgroup, hr, legend, main, menu, nav, ol, p, pre,
section, summary, ul { display: block; }
p, dl, blockquote, figure, ul, ol, menu, dir, pre { margin-top: 1em; margin-bottom: 1em; }
blockquote, figure { margin-left: 40px; margin-right: 40px; }
center { text-align: center; }
h1, h2, h3, h4, h5, h6 { display: block; font-weight: bold; }
h1 { font-size: 2em; margin: 0.67em 0; }
h2 { font-size: 1.5em; margin: 0.83em 0; }
h3 { font-size: 1.17em; margin: 1em 0; }
h4 { margin: 1.33em 0; }
h5 { font-size: 0.83em; margin: 1.67em 0; }
h6 { font-size: 0.67em; margin: 2.33em 0; }
ul, menu, dir { list-style-type: disc; padding-left: 40px; }
ol { list-style-type: decimal; padding-left: 40px; }
ul ul, ol ul { list-style-type: circle; }
ol ul ul, ol ol ul, ul ol ul, ul ul ul { list-style-type: square; }
ul ul, ul ol, ol ol, ol ul { margin-top: 0; margin-bottom: 0; }
li { display: list-item; }
dd { margin-left: 40px; }
hr { border: 1px inset #808080; margin: 0.5em auto; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
caption { display: table-caption; text-align: center; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
colgroup { display: table-column-group; }
col { display: table-column; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { font-weight: bold; text-align: center; }
b, strong { font-weight: bold; }
i, em, cite, var, dfn, address { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
small { font-size: 0.83em; }
big { font-size: 1.2em; }
sub { position: relative; top: 0.3em; font-size: 0.83em; line-height: 1; }
sup { position: relative; top: -0.45em; font-size: 0.83em; line-height: 1; }
code, kbd, samp, tt, pre { font-family: monospace; }
pre { white-space: pre; }
mark { background-color: yellow; color: black; }
a:link { color: #0000ee; text-decoration: underline; cursor: pointer; }
img { display: inline-block; }
/* a line break is a box in the line (litehtml then begins the next line) */
br { display: inline-block; }
)css";
}

} // namespace webpane
