#!/usr/bin/env python3
"""Writes customer-report.ods, the spreadsheet template of the demo's "Report" menu.

Run from this folder after changing the XML; the generated file is committed. One row per
customer is the record block: "[P1[" and "]P1]" stand in the row's first and last cell.
"""
import zipfile

NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
      'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
      'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
      'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
      'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" '
      'xmlns:dc="http://purl.org/dc/elements/1.1/" '
      'xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0" '
      'xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0"')
HEAD = '<?xml version="1.0" encoding="UTF-8"?>\n'
MIME = 'application/vnd.oasis.opendocument.spreadsheet'


def cell(text, style=None):
    s = f' table:style-name="{style}"' if style else ''
    if text is None:
        return f'<table:table-cell{s}/>'
    return f'<table:table-cell{s} office:value-type="string" calcext:value-type="string"><text:p>{text}</text:p></table:table-cell>'


def row(*cells):
    return '<table:table-row table:style-name="ro1">' + ''.join(cells) + '</table:table-row>'


CONTENT = (HEAD + f'<office:document-content {NS} office:version="1.3"><office:automatic-styles>'
    '<style:style style:name="co0" style:family="table-column"><style:table-column-properties style:column-width="0.6cm"/></style:style>'
    '<style:style style:name="co1" style:family="table-column"><style:table-column-properties style:column-width="2cm"/></style:style>'
    '<style:style style:name="co2" style:family="table-column"><style:table-column-properties style:column-width="6cm"/></style:style>'
    '<style:style style:name="co3" style:family="table-column"><style:table-column-properties style:column-width="4cm"/></style:style>'
    '<style:style style:name="ro1" style:family="table-row"><style:table-row-properties style:row-height="0.5cm" style:use-optimal-row-height="true"/></style:style>'
    '<style:style style:name="ta1" style:family="table"><style:table-properties table:display="true"/></style:style>'
    '<style:style style:name="ce1" style:family="table-cell" style:parent-style-name="Default">'
    '<style:table-cell-properties fo:background-color="#dddddd"/><style:text-properties fo:font-weight="bold"/></style:style>'
    '<style:style style:name="ce2" style:family="table-cell" style:parent-style-name="Default">'
    '<style:table-cell-properties fo:border="0.5pt solid #000000"/></style:style>'
    '</office:automatic-styles><office:body><office:spreadsheet>'
    '<table:table table:name="Customers" table:style-name="ta1">'
    '<table:table-column table:style-name="co0"/><table:table-column table:style-name="co1"/>'
    '<table:table-column table:style-name="co2"/><table:table-column table:style-name="co3" table:number-columns-repeated="2"/>'
    '<table:table-column table:style-name="co1" table:number-columns-repeated="2"/>'
    + row(cell(None), cell('@TITLE', 'ce1'))
    + row(cell(None), cell('Date', 'ce1'), cell('@DATE'))
    + row(cell(None), cell('Customers', 'ce1'), cell('@COUNT'))
    + row(cell(None))
    + row(cell(None), cell('No.', 'ce1'), cell('Name', 'ce1'), cell('City', 'ce1'), cell('Category', 'ce1'),
          cell('Credit limit', 'ce1'))
    + row(cell('[P1['), cell('@NO', 'ce2'), cell('@NAME', 'ce2'), cell('@CITY', 'ce2'), cell('@CATEGORY', 'ce2'),
          cell('@CREDIT', 'ce2'), cell(']P1]'))
    + row(cell(None), cell(None), cell(None), cell(None), cell('Total', 'ce1'), cell('@TOTAL', 'ce1'))
    + '</table:table></office:spreadsheet></office:body></office:document-content>')

STYLES = (HEAD + f'<office:document-styles {NS} office:version="1.3"><office:styles>'
    '<style:default-style style:family="table-cell"><style:text-properties style:font-name="Liberation Sans" fo:font-size="10pt"/></style:default-style>'
    '<style:style style:name="Default" style:family="table-cell"/></office:styles></office:document-styles>')

META = (HEAD + f'<office:document-meta {NS} office:version="1.3"><office:meta><dc:title>Customer report</dc:title>'
        '<dc:description>Customer list with @TITLE and @DATE</dc:description></office:meta></office:document-meta>')

MANIFEST = (HEAD + '<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.3">'
            f'<manifest:file-entry manifest:full-path="/" manifest:version="1.3" manifest:media-type="{MIME}"/>'
            '<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>'
            '<manifest:file-entry manifest:full-path="styles.xml" manifest:media-type="text/xml"/>'
            '<manifest:file-entry manifest:full-path="meta.xml" manifest:media-type="text/xml"/>'
            '</manifest:manifest>')

with zipfile.ZipFile('customer-report.ods', 'w') as z:
    z.writestr(zipfile.ZipInfo('mimetype'), MIME, compress_type=zipfile.ZIP_STORED)
    for entry, data in (('META-INF/manifest.xml', MANIFEST), ('content.xml', CONTENT), ('styles.xml', STYLES),
                        ('meta.xml', META)):
        z.writestr(entry, data, compress_type=zipfile.ZIP_DEFLATED)
