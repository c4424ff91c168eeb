# The fixtures of tst_ArchiveInputs, written into the current folder: compressed files, archives (nested,
# hostile) and documents written as their XML parts. BOMB_MEMBER_BYTES, when set, sizes the members of the
# expansion bombs.
import bz2, gzip, io, lzma, os, tarfile, zipfile

def text(name, data):
    with open(name, 'wb') as f:
        f.write(data)

def tar_bytes(members, mode='w'):
    buffer = io.BytesIO()
    with tarfile.open(fileobj=buffer, mode=mode) as tar:
        for name, data in members:
            info = tarfile.TarInfo(name)
            info.size = len(data)
            tar.addfile(info, io.BytesIO(data))
    return buffer.getvalue()

def zip_bytes(members, compression=zipfile.ZIP_DEFLATED):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, 'w', compression) as archive:
        for name, data in members:
            archive.writestr(name, data)
    return buffer.getvalue()

text('plain.txt', b'alpha plain\n')
text('one.txt.gz', gzip.compress(b'alpha gzip\nbeta\n'))
text('two.txt.bz2', bz2.compress(b'alpha bzip2\n'))
text('three.txt.xz', lzma.compress(b'alpha xz\n'))
text('four.txt.lzma', lzma.compress(b'alpha lzma\n', format=lzma.FORMAT_ALONE))
text('gzipped-without-extension', gzip.compress(b'alpha by its bytes\n'))
text('reports.zip', zip_bytes([('2024/r1.txt', b'alpha r1\nalpha r1 again\n'), ('2024/r2.txt', b'alpha r2\n'),
                               ('picture.bin', b'alpha \x00 binary\n'), ('empty/', b'')]))
text('stored.zip', zip_bytes([('s.txt', b'alpha stored\n')], zipfile.ZIP_STORED))
deep = tar_bytes([('c.txt', b'alpha three levels down\n')])
inner = zip_bytes([('deep.tar', deep), ('b.txt', b'alpha in inner\n')])
text('bundle.tar.gz', tar_bytes([('a.txt', b'alpha in bundle\n'), ('inner.zip', inner),
                                 ('log.txt.gz', gzip.compress(b'alpha gzip member\n'))], 'w:gz'))
text('plain.tar', tar_bytes([('t.txt', b'alpha in tar\n')]))

W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
docx = zip_bytes([
    ('[Content_Types].xml', b'<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>'),
    ('word/document.xml', f'''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document {W}><w:body>
<w:p><w:r><w:t>alpha </w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>split</w:t></w:r><w:r><w:t xml:space="preserve"> into runs</w:t></w:r></w:p>
<w:p><w:pPr><w:tabs><w:tab w:val="left" w:pos="720"/></w:tabs></w:pPr><w:r><w:t>second</w:t></w:r><w:r><w:tab/><w:t>paragraph &amp; more</w:t></w:r></w:p>
<w:tbl><w:tr><w:tc><w:p><w:r><w:t>cell one</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>cell two</w:t></w:r></w:p></w:tc></w:tr></w:tbl>
</w:body></w:document>'''.encode())])
text('report.docx', docx)
text('documents.zip', zip_bytes([('in/report.docx', docx)]))

R = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
S = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
P = 'xmlns="http://schemas.openxmlformats.org/package/2006/relationships"'
text('sheet.xlsx', zip_bytes([
    ('xl/workbook.xml', f'<workbook {S} {R}><sheets><sheet name="First" sheetId="2" r:id="rId2"/>'
                        f'<sheet name="Second" sheetId="1" r:id="rId1"/></sheets></workbook>'.encode()),
    ('xl/_rels/workbook.xml.rels', f'<Relationships {P}><Relationship Id="rId1" Target="worksheets/sheet1.xml"/>'
                                   f'<Relationship Id="rId2" Target="/xl/worksheets/sheet2.xml"/></Relationships>'.encode()),
    ('xl/sharedStrings.xml', f'<sst {S}><si><t>alpha name</t></si><si><r><t>alpha </t></r><r><t>rich</t></r>'
                             f'<rPh><t>phonetic</t></rPh></si></sst>'.encode()),
    ('xl/worksheets/sheet1.xml', f'<worksheet {S}><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>second sheet</t>'
                                 f'</is></c></row></sheetData></worksheet>'.encode()),
    ('xl/worksheets/sheet2.xml', f'<worksheet {S}><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1"><v>42</v></c>'
                                 f'<c r="D1" t="b"><v>1</v></c></row><row r="3"><c r="A3" t="s"><v>1</v></c></row>'
                                 f'</sheetData></worksheet>'.encode())]))

O = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
     'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
     'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"')
def odf(mimetype, body):
    return zip_bytes([('mimetype', mimetype.encode()),
                      ('content.xml', f'<office:document-content {O}><office:body>{body}</office:body>'
                                      f'</office:document-content>'.encode())], zipfile.ZIP_STORED)
text('text.odt', odf('application/vnd.oasis.opendocument.text',
     '<office:text><text:h>alpha heading</text:h><text:p>alpha <text:span>spanned</text:span> text'
     '<text:s text:c="2"/>spaced</text:p></office:text>'))
text('table.ods', odf('application/vnd.oasis.opendocument.spreadsheet',
     '<office:spreadsheet><table:table><table:table-row><table:table-cell><text:p>alpha a1</text:p></table:table-cell>'
     '<table:table-cell table:number-columns-repeated="2"/><table:table-cell><text:p>d1</text:p></table:table-cell>'
     '<table:table-cell table:number-columns-repeated="16000"/></table:table-row></table:table>'
     '<table:table><table:table-row><table:table-cell><text:p>alpha sheet two</text:p></table:table-cell>'
     '</table:table-row></table:table></office:spreadsheet>'))

A = 'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"'
PP = 'xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main"'
def slide(words):
    return f'<p:sld {A} {PP}><p:cSld><p:spTree><p:sp><p:txBody><a:p><a:r><a:t>{words}</a:t></a:r></a:p>' \
           f'</p:txBody></p:sp></p:spTree></p:cSld></p:sld>'.encode()
text('slides.pptx', zip_bytes([
    ('ppt/presentation.xml', f'<p:presentation {PP} {R}><p:sldIdLst><p:sldId id="256" r:id="rId7"/>'
                             f'<p:sldId id="257" r:id="rId3"/></p:sldIdLst></p:presentation>'.encode()),
    ('ppt/_rels/presentation.xml.rels', f'<Relationships {P}><Relationship Id="rId3" Target="slides/slide1.xml"/>'
                                        f'<Relationship Id="rId7" Target="slides/slide2.xml"/></Relationships>'.encode()),
    ('ppt/slides/slide1.xml', slide('alpha shown second')),
    ('ppt/slides/slide2.xml', slide('alpha shown first'))]))

def pdf(pages):
    objects = [b'<< /Type /Catalog /Pages 2 0 R >>',
               ('<< /Type /Pages /Count %d /Kids [%s] >>' % (len(pages), ' '.join('%d 0 R' % (4 + 2 * i)
                                                             for i in range(len(pages))))).encode(),
               b'<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>']
    for i, words in enumerate(pages):
        stream = ('BT /F1 12 Tf 72 720 Td (%s) Tj ET' % words).encode()
        objects.append(('<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents %d 0 R '
                        '/Resources << /Font << /F1 3 0 R >> >> >>' % (5 + 2 * i)).encode())
        objects.append(b'<< /Length %d >>\nstream\n' % len(stream) + stream + b'\nendstream')
    out = b'%PDF-1.4\n'
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b'%d 0 obj\n' % number + body + b'\nendobj\n'
    xref = len(out)
    out += b'xref\n0 %d\n0000000000 65535 f \n' % (len(objects) + 1)
    out += b''.join(b'%010d 00000 n \n' % offset for offset in offsets)
    out += b'trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n' % (len(objects) + 1, xref)
    return out
text('pages.pdf', pdf(['alpha page one', 'alpha page two']))

import base64
noise = base64.encodebytes(os.urandom(60000))
text('truncated.zip', zip_bytes([('a.txt', b'alpha first\n' + noise)])[:40000])
text('corrupt.gz', gzip.compress(b'alpha corrupt\n' * 1000)[:20] + b'\xff' * 200)
def patched(data, flag=None, method=None):
    data = bytearray(data)
    for signature, flags_at in ((b'PK\x03\x04', 6), (b'PK\x01\x02', 8)):
        at = data.find(signature)
        while at >= 0:
            if flag is not None:
                data[at + flags_at] |= flag
            if method is not None:
                data[at + flags_at + 2] = method
            at = data.find(signature, at + 4)
    return bytes(data)
text('encrypted.zip', patched(zip_bytes([('secret.txt', b'alpha secret\n')], zipfile.ZIP_STORED), flag=1))
text('unknown-method.zip', patched(zip_bytes([('odd.txt', b'alpha odd\n')], zipfile.ZIP_STORED), method=77))
nested = b'alpha five down\n'
name = 'deep.txt'
for level in range(5, 0, -1):
    nested = zip_bytes([(name, nested)])
    name = 'z%d.zip' % level
text('too-deep.zip', nested)
text('not-a-pdf.pdf', b'%PDF-1.4\n' + b'garbage ' * 100)
zeros = int(os.environ.get('BOMB_MEMBER_BYTES', '0'))
if zeros:
    member = zip_bytes([('zeros%d.txt' % i, b'0' * zeros) for i in range(10)])
    text('bomb.zip', zip_bytes([('inner%d.zip' % i, member) for i in range(10)]))
    binary = zip_bytes([('nul%d.bin' % i, b'\0' * zeros) for i in range(10)])
    text('nul-bomb.zip', zip_bytes([('inner%d.zip' % i, binary) for i in range(10)]))
    # A compressed file declares no size: it is stopped as it expands.
    text('zeros.txt.gz', gzip.compress(b'0' * (20 << 20)))
