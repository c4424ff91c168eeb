# The reports of the window's journey through archives and documents, written into the current folder: a
# compressed report, a zip of two and a Word document whose number is split into two runs.
import gzip, zipfile
open('a.txt.gz', 'wb').write(gzip.compress(b'Order: 2001\nGrade: B\n'))
with zipfile.ZipFile('b.zip', 'w') as z:
    z.writestr('m1.txt', 'Order: 2002\n')
    z.writestr('m2.txt', 'Grade: C\n')
W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
with zipfile.ZipFile('c.docx', 'w') as z:
    z.writestr('word/document.xml', f'<w:document {W}><w:body><w:p><w:r><w:t>Order: </w:t></w:r><w:r><w:t>2003'
               f'</w:t></w:r></w:p><w:p><w:r><w:t>Grade: A</w:t></w:r></w:p></w:body></w:document>')
