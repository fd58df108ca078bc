[KeepTags]
0 =!DOCTYPE
1 =A
2 =B
3 =BR
4 =HEAD
5 =HTML
6 =I
7 =TITLE
[RemoveTags]
0 =<!--
1 =CENTER
2 =FONT
3 =META
[EmptyTags]
0 =BODY
1 =P
2 =TABLE
3 =TD
4 =TR
